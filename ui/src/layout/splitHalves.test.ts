import { Editor } from "@tiptap/core";
import { afterEach, describe, expect, it } from "vitest";
import { ContentCodec } from "../editors/convert/contentFormat";
import { showOpenedDocument } from "../editors/rich/openedDocument";
import { NOTE_PLACEHOLDER, richExtensions } from "../editors/rich/richExtensions";
import { cutForPage, pageCuts, rejoinAllHalves } from "./pageBreak";
import { joinSplitHalves } from "./splitHalves";

const editors: Editor[] = [];
afterEach(() => editors.splice(0).forEach((editor) => editor.destroy()));

function open(format: "markdown" | "json" | "text", text: string) {
  const codec = new ContentCodec(format);
  const editor = new Editor({ extensions: richExtensions(NOTE_PLACEHOLDER) });
  showOpenedDocument(editor, codec.read(text, editor.schema));
  editors.push(editor);
  return { editor, written: () => codec.write(joinSplitHalves(editor.state.doc, pageCuts(editor.state))) };
}

const paragraphs = (editor: Editor) => editor.state.doc.content.content.map((node) => node.textContent);

describe("a paragraph cut at a page's end", () => {
  it.each([
    ["markdown", "First **bold** words here.\n\nNext."],
    ["text", "First words here.\n\nNext."],
    ["json", JSON.stringify({ type: "doc", content: [{ type: "paragraph", content: [{ type: "text", text: "First words here." }] }] })],
  ] as const)("is written out whole (%s)", (format, text) => {
    const { editor, written } = open(format, text);
    const before = written();
    expect(cutForPage(editor.view, 7)).toBe(true);
    expect(paragraphs(editor)[0]).toBe("First ");
    expect(written()).toBe(before);
  });

  it("stays out of undo: undo takes back the user's edit only", () => {
    const { editor, written } = open("markdown", "One two three.");
    editor.commands.insertContentAt(1, "Oh, ");
    cutForPage(editor.view, 9);
    editor.commands.undo();
    expect(written()).toBe("One two three.");
    expect(editor.state.doc.childCount).toBe(2);
  });

  it("lets the user's own paragraph break inside a continuation through", () => {
    const { editor, written } = open("markdown", "One two three.");
    cutForPage(editor.view, 5);
    // The caret at the start of "two" (the continuation's second word): Enter.
    editor.chain().setTextSelection(editor.state.doc.child(0).nodeSize + 5).splitBlock().run();
    expect(written()).toBe("One two\n\nthree.");
  });

  it("is joined when the layout is left", () => {
    const { editor } = open("markdown", "One two three.");
    cutForPage(editor.view, 5);
    cutForPage(editor.view, editor.state.doc.child(0).nodeSize + 5);
    expect(paragraphs(editor)).toEqual(["One ", "two ", "three."]);
    rejoinAllHalves(editor.view);
    expect(paragraphs(editor)).toEqual(["One two three."]);
    editor.commands.undo();
    expect(paragraphs(editor)).toEqual(["One two three."]);
  });

  it("follows edits around it and is forgotten when the user joins the halves", () => {
    const { editor, written } = open("markdown", "One two three.");
    cutForPage(editor.view, 5);
    editor.commands.insertContentAt(1, "Oh, ");
    editor.commands.insertContentAt(editor.state.doc.child(0).nodeSize + 1, "and ");
    expect(written()).toBe("Oh, One and two three.");
    editor.chain().setTextSelection(editor.state.doc.child(0).nodeSize + 1).joinBackward().run();
    expect(pageCuts(editor.state)).toEqual([]);
    editor.chain().setTextSelection(5).splitBlock().run();
    expect(written()).toBe("Oh,\n\nOne and two three.");
  });
});
