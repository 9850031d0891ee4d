import { cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { DocumentStage } from "./DocumentStage";
import { pageGeometry } from "./geometry";

afterEach(cleanup);

const letter = pageGeometry({ pageSize: "letter", marginTop: 1, marginBottom: 1, marginLeft: 1, marginRight: 1 });
const running = { header: "Page {page} of {pages}", footer: "", headerAlign: "right" as const, footerAlign: "center" as const, fontFamily: "serif" };

function stage(pages: number, scale = 1) {
  return render(
    <DocumentStage geometry={letter} pages={pages} scale={scale} running={running} textStyle={{}}>
      <p>text</p>
    </DocumentStage>,
  ).container;
}

describe("DocumentStage", () => {
  it("draws three pages with their masks (six margins, two gaps), running headers and clipped text", () => {
    const root = stage(3);
    expect(root.querySelectorAll(".tl-doc-sheet")).toHaveLength(3);
    const masks = Array.from(root.querySelectorAll(".tl-doc-mask")) as HTMLElement[];
    expect(masks.map((mask) => (mask.style.clipPath.match(/M/g) ?? []).length)).toEqual([6, 2]);
    expect((root.querySelector(".tl-doc-stage") as HTMLElement).style.minHeight).toBe("3216px");
    const headers = Array.from(root.querySelectorAll("div")).filter((el) => el.textContent?.startsWith("Page ") && el.children.length === 0);
    expect(headers.map((el) => [el.textContent, Math.round(parseFloat(el.style.top) * 10) / 10])).toEqual([
      ["Page 1 of 3", 28.8],
      ["Page 2 of 3", 1108.8],
      ["Page 3 of 3", 2188.8],
    ]);
    expect((root.querySelector(".tl-doc-text") as HTMLElement).style.clipPath.match(/M/g)).toHaveLength(3);
  });

  it("scales the pages down into a box of the scaled size", () => {
    const root = stage(1, 0.5);
    const fit = root.querySelector(".tl-doc-fit") as HTMLElement;
    expect([fit.style.width, fit.style.height]).toEqual(["408px", "528px"]);
    expect((root.querySelector(".tl-doc-stage") as HTMLElement).style.transform).toBe("scale(0.5)");
  });

  it("keeps a press on a mask from moving the caret", () => {
    const mask = stage(2).querySelector(".tl-doc-mask")!;
    const press = new MouseEvent("mousedown", { bubbles: true, cancelable: true });
    mask.dispatchEvent(press);
    expect(press.defaultPrevented).toBe(true);
  });
});
