import { describe, expect, it } from "vitest";
import { assignPageBreaks, clearPageBreakMarks, findStraddlingBlock, lineStartBelow, pageBreakMargin, pageBreaksOf } from "./pagination";

// jsdom has no layout: each block gets the height and margins it would have. The column is in
// the page, where computed styles follow style changes.
function column(blocks: { height: number; top?: number; bottom?: number }[]) {
  const root = document.createElement("div");
  document.body.replaceChildren(root);
  for (const block of blocks) {
    const element = document.createElement("p");
    Object.defineProperty(element, "offsetHeight", { value: block.height });
    element.style.marginTop = `${block.top ?? 0}px`;
    element.style.marginBottom = `${block.bottom ?? 0}px`;
    root.append(element);
  }
  return root;
}

const margins = (root: HTMLElement) => Array.from(root.children).map((block) => pageBreakMargin(block as HTMLElement));

describe("assignPageBreaks on Letter pages (864 px of text, 216 px from one text area to the next)", () => {
  it.each([
    ["short text is one page", [{ height: 300 }], 1, [0]],
    ["a block that does not fit moves on", [{ height: 400 }, { height: 400 }, { height: 100 }], 2, [0, 0, 280]],
    ["margins count", [{ height: 420, top: 10, bottom: 10 }, { height: 420, top: 10, bottom: 10 }], 2, [0, 640]],
    ["exact fit stays", [{ height: 432 }, { height: 432 }], 1, [0, 0]],
    ["a tall block runs on", [{ height: 100 }, { height: 2000 }], 4, [0, 980]],
    ["a tall first block runs on", [{ height: 2000 }, { height: 100 }], 3, [0, 0]],
  ])("%s", (_name, blocks, pages, extras) => {
    const root = column(blocks);
    expect(assignPageBreaks(root, 864, 216)).toBe(pages);
    expect(margins(root)).toEqual(extras);
  });

  it("moves a block by its own margin plus the extra, and starts afresh each time", () => {
    const root = column([{ height: 800 }, { height: 100, top: 12 }]);
    assignPageBreaks(root, 864, 216);
    const moved = root.children[1] as HTMLElement;
    expect(moved.style.marginTop).toBe(`${12 + 280}px`);
    assignPageBreaks(root, 864, 216);
    expect(moved.style.marginTop).toBe(`${12 + 280}px`);
    clearPageBreakMarks(root);
    expect([moved.style.marginTop, moved.hasAttribute("data-pb-margin")]).toEqual(["", false]);
  });
});

describe("findStraddlingBlock", () => {
  it.each([
    ["nothing crosses", [{ height: 500 }, { height: 600 }], null],
    ["a block taller than a page", [{ height: 1000 }], { index: 0, fit: 864 }],
    ["a tall block pushed to the next page, at that page's end", [{ height: 200 }, { height: 1000 }], { index: 1, fit: 864 }],
    ["all but 4 px fit: left whole", [{ height: 868 }], null],
  ])("%s", (_name, blocks, expected) => {
    const root = column(blocks);
    assignPageBreaks(root, 864, 216);
    const found = findStraddlingBlock(root, 864);
    expect(found && { index: Array.from(root.children).indexOf(found.block), fit: found.fit }).toEqual(expected);
  });
});

describe("passes over a text area of any height end", () => {
  const boxes = [{ top: 0, bottom: 0, height: 300 }, { top: 10, bottom: 10, height: 5000 }, { top: 0, bottom: 0, height: 20 }];

  it.each([0, -96, 0.5, 1e-9])("text height %s", (height) => {
    const { pages } = pageBreaksOf(boxes, height, 216);
    expect(Number.isFinite(pages)).toBe(true);
    const root = column(boxes);
    assignPageBreaks(root, height, 216);
    expect(() => findStraddlingBlock(root, height)).not.toThrow();
  });

  it("counts the pages a tall block fills without stepping through them", () => {
    expect(pageBreaksOf([{ top: 0, bottom: 0, height: 864 * 5 + 1 }], 864, 216).pages).toBe(6);
  });
});

describe("lineStartBelow", () => {
  // Lines of 10 positions and 20 px: positions 0-9 on the line at 0, 10-19 at 20, and so on.
  const measure = (pos: number) => ({ top: Math.floor(pos / 10) * 20, bottom: Math.floor(pos / 10) * 20 + 20 });

  it.each([
    ["the line that crosses starts the second half", 0, 50, 45, 20],
    ["the crossing line is the first", 0, 50, 5, null],
    ["nothing crosses", 0, 50, 500, null],
  ])("%s", (_name, from, to, y, split) => {
    expect(lineStartBelow(from, to, y, measure)).toBe(split);
  });

  it("keeps one position when the walk back reaches the start", () => {
    expect(lineStartBelow(0, 50, 5, (pos) => (pos === 0 ? null : measure(pos)))).toBe(1);
  });

  it("falls back to the crossing position when a measurement fails", () => {
    expect(lineStartBelow(0, 50, 45, (pos) => (pos === 15 ? null : measure(pos)))).toBe(20);
  });
});
