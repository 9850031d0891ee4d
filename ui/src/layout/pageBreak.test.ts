import { Editor } from "@tiptap/core";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { NOTE_PLACEHOLDER, richExtensions } from "../editors/rich/richExtensions";
import type { PageBreakStorage } from "./pageBreak";

// jsdom has no layout: a block is 10 px high per 10 characters of its text (at least one line),
// and every height read is counted.
let reads = 0;
const ownHeight = Object.getOwnPropertyDescriptor(HTMLElement.prototype, "offsetHeight")!;
beforeEach(() => {
  reads = 0;
  Object.defineProperty(HTMLElement.prototype, "offsetHeight", {
    configurable: true,
    get(this: HTMLElement) {
      reads++;
      return Math.max(1, Math.ceil((this.textContent ?? "").length / 10)) * 10;
    },
  });
});
afterEach(() => Object.defineProperty(HTMLElement.prototype, "offsetHeight", ownHeight));

// Pages of 100 px of text; each paragraph starts as one 10 px line.
function pagedEditor() {
  const editor = new Editor({
    element: document.body.appendChild(document.createElement("div")),
    extensions: richExtensions(NOTE_PLACEHOLDER),
    content: Array.from({ length: 8 }, (_, i) => `<p>p${i}</p>`).join(""),
  });
  const counts: number[] = [];
  (editor.storage as unknown as { pageBreak: PageBreakStorage }).pageBreak.hooks = {
    contentHeight: () => 100,
    breakGap: () => 20,
    isDocLayout: () => true,
    scale: () => 1,
    onPageCount: (pages) => counts.push(pages),
  };
  editor.view.updateState(editor.state);
  return { editor, counts };
}

describe("pagination pass", () => {
  it("measures again only the blocks a change touched, and none for a caret move", () => {
    const { editor, counts } = pagedEditor();
    expect(counts).toEqual([]);
    reads = 0;
    editor.commands.setTextSelection(5);
    expect(reads).toBe(0);
    // The third paragraph grows to 9 lines: it opens page 2, and the fifth opens page 3.
    editor.commands.insertContentAt(editor.state.doc.resolve(10).end(), "x".repeat(85));
    expect(counts).toEqual([3]);
    expect(reads).toBeLessThanOrEqual(2);
    const pushed = Array.from(editor.view.dom.children).map((block) => block.getAttribute("data-pb-margin"));
    expect(pushed).toEqual([null, null, "100", null, "20", null, null, null]);
    editor.destroy();
  });

  it("pages blocks again when they only moved up, and keeps their pages while typing leaves every size", () => {
    const { editor, counts } = pagedEditor();
    editor.commands.insertContentAt(editor.state.doc.resolve(10).end(), "x".repeat(85));
    // Without the second paragraph the grown one fits the first page exactly, and the fourth opens page 2.
    const second = editor.state.doc.child(0).nodeSize;
    editor.commands.deleteRange({ from: second, to: second + editor.state.doc.child(1).nodeSize });
    expect(counts).toEqual([3, 2]);
    const pushed = () => Array.from(editor.view.dom.children).map((block) => block.getAttribute("data-pb-margin"));
    expect(pushed()).toEqual([null, null, "20", null, null, null, null]);
    editor.commands.insertContentAt(editor.state.doc.resolve(1).end(), "y");
    expect([counts, pushed()]).toEqual([[3, 2], [null, null, "20", null, null, null, null]]);
    editor.destroy();
  });

  it("measures every block again when the editor applies a new look", () => {
    const { editor } = pagedEditor();
    reads = 0;
    editor.view.updateState(editor.state);
    expect(reads).toBe(editor.view.dom.children.length);
    editor.destroy();
  });
});
