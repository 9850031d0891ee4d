import { cleanup, fireEvent, render } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { OutlineItem } from "../workspace";
import { OutlinePanel } from "./OutlinePanel";
import { romanNumeral } from "./roman";
import { MARGIN_ROWS, ROW_ESTIMATE, rowsInView, WHOLE_UP_TO } from "./rowWindow";

afterEach(cleanup);

const headings = (count: number): OutlineItem[] =>
  Array.from({ length: count }, (_, i) => ({ id: `h${i}`, level: (i % 3) + 1, text: `Heading ${i}`, position: i * 10 }));

describe("rowsInView", () => {
  it.each([
    ["the top of the list", 1000, 0, 310, { first: 0, last: 15 }],
    ["whole rows in view", 1000, 3100, 310, { first: 95, last: 115 }],
    ["a row cut at the top and one at the bottom", 1000, 3115, 310, { first: 95, last: 116 }],
    ["the end of the list", 1000, 990 * 31, 310, { first: 985, last: 1000 }],
    ["a place past the end, not yet brought back", 100, 10000, 310, { first: 100, last: 100 }],
    ["a view with no height yet", 1000, 0, 0, { first: 0, last: 5 }],
  ])("%s", (_name, count, scrollTop, viewHeight, range) => {
    expect(rowsInView(count, 31, scrollTop, viewHeight, 5)).toEqual(range);
  });
});

const drawn = (container: HTMLElement) => [...container.querySelectorAll<HTMLButtonElement>(".tl-contents-item")];
const list = (container: HTMLElement) => container.querySelector("aside > div.overflow-y-auto") as HTMLDivElement;
const spaces = (container: HTMLElement) => [...list(container).children].filter((child) => child.tagName === "DIV").map((child) => parseFloat((child as HTMLElement).style.height));

describe("OutlinePanel", () => {
  it("draws every row of an ordinary outline", () => {
    const { container } = render(<OutlinePanel items={headings(WHOLE_UP_TO)} onSelect={() => undefined} />);
    expect(drawn(container)).toHaveLength(WHOLE_UP_TO);
    expect(spaces(container)).toEqual([]);
  });

  it("draws the rows of a long outline in view, numbered and answering for their own headings, with space for the others", () => {
    const count = 2000;
    const onSelect = vi.fn();
    const { container } = render(<OutlinePanel items={headings(count)} onSelect={onSelect} />);
    const inView = Math.ceil(window.innerHeight / ROW_ESTIMATE);
    expect(drawn(container)).toHaveLength(inView + MARGIN_ROWS);
    expect(spaces(container)).toEqual([(count - inView - MARGIN_ROWS) * ROW_ESTIMATE]);

    const box = list(container);
    box.scrollTop = 1000 * ROW_ESTIMATE;
    fireEvent.scroll(box);
    const rows = drawn(container);
    expect(rows).toHaveLength(inView + 2 * MARGIN_ROWS);
    expect(rows[0].textContent).toBe(`${romanNumeral(1000 - MARGIN_ROWS + 1)}Heading ${1000 - MARGIN_ROWS}`);
    const [before, after] = spaces(container);
    expect(before + rows.length * ROW_ESTIMATE + after).toBe(count * ROW_ESTIMATE);
    fireEvent.click(rows.find((row) => row.textContent?.endsWith("Heading 1000"))!);
    expect(onSelect).toHaveBeenCalledWith(10000);
  });
});
