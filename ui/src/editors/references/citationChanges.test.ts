import { Editor } from "@tiptap/core";
import type { Transaction } from "@tiptap/pm/state";
import { afterEach, describe, expect, it } from "vitest";
import { NOTE_PLACEHOLDER, richExtensions } from "../rich/richExtensions";
import { touchesNodeType } from "../blocks/changedNodes";

const editors: Editor[] = [];
afterEach(() => editors.splice(0).forEach((editor) => editor.destroy()));

const DOC =
  '<h2>Head</h2><p>See <span data-type="citation" citekey="K" author="A" year="2020"></span> here.</p><p>Other text.</p>';

// Positions in DOC: the heading at 0, the citation at 11, the second paragraph's text from 20.
describe("whether a change touches citations", () => {
  it.each<[string, (tr: Transaction) => unknown, boolean]>([
    ["typing in another paragraph", (tr) => tr.insertText("x", 22), false],
    ["typing beside the citation", (tr) => tr.insertText("x", 12), false],
    ["changing the heading's level", (tr) => tr.setNodeAttribute(0, "level", 3), false],
    ["deleting the citation's paragraph", (tr) => tr.delete(6, 19), true],
    ["deleting across the citation", (tr) => tr.delete(10, 13), true],
    ["changing the citation's attribute", (tr) => tr.setNodeAttribute(11, "author", "B"), true],
    ["inserting a citation", (tr) => tr.insert(22, tr.doc.type.schema.nodes.citation.create()), true],
  ])("%s", (_name, change, touches) => {
    const editor = new Editor({ extensions: richExtensions(NOTE_PLACEHOLDER), content: DOC });
    editors.push(editor);
    expect(editor.state.doc.nodeAt(11)?.type.name).toBe("citation");
    const tr = editor.state.tr;
    change(tr);
    expect(touchesNodeType(tr, "citation")).toBe(touches);
  });

  it("a change of many blocks at once is looked at in each of them", () => {
    const editor = new Editor({ extensions: richExtensions(NOTE_PLACEHOLDER), content: "<p>a</p>".repeat(40) + DOC });
    editors.push(editor);
    let centred: Transaction | undefined;
    editor.on("transaction", ({ transaction }) => (centred = transaction));
    editor.chain().setTextSelection({ from: 3, to: editor.state.doc.content.size - 1 }).setTextAlign("center").run();
    expect(["heading", "paragraph", "citation"].map((type) => touchesNodeType(centred!, type))).toEqual([true, true, false]);
  });

  // Each change is looked at once for all the types asked about; a change that goes on is looked
  // at again.
  it("answers for every type, and again once the change goes on", () => {
    const editor = new Editor({ extensions: richExtensions(NOTE_PLACEHOLDER), content: DOC });
    editors.push(editor);
    const tr = editor.state.tr.delete(6, 19);
    expect([touchesNodeType(tr, "citation"), touchesNodeType(tr, "heading"), touchesNodeType(tr, "paragraph")]).toEqual([true, false, true]);
    tr.setNodeAttribute(0, "level", 3);
    expect(touchesNodeType(tr, "heading")).toBe(true);
  });
});
