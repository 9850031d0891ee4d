import { Editor, type ChainedCommands } from "@tiptap/core";
import { closeHistory } from "@tiptap/pm/history";
import type { Transaction } from "@tiptap/pm/state";
import { CellSelection } from "@tiptap/pm/tables";
import { afterAll, describe, expect, it } from "vitest";
import { MarksInRuns } from "./marksInRuns";
import { NOTE_PLACEHOLDER, richExtensions } from "./richExtensions";

// The editor's own command is the reference: the same document, and the same one back on undo.
const ours = new Editor({ extensions: richExtensions(NOTE_PLACEHOLDER) });
const theirs = new Editor({ extensions: richExtensions(NOTE_PLACEHOLDER).filter((extension) => extension !== MarksInRuns) });
afterAll(() => [ours, theirs].forEach((editor) => editor.destroy()));

const paragraphs = (count: number, paragraph: (index: number) => string) => Array.from({ length: count }, (_, index) => `<p>${paragraph(index)}</p>`).join("");

const MIXED =
  "<p>plain <strong>bold</strong> and <em>it</em>, <code>code</code>, " +
  '<a href="https://example.org/">a link</a> <span style="font-family: serif">serif</span> <mark data-color="#ff0">lit</mark></p>' +
  "<pre><code>a code block</code></pre><ul><li><p>one</p></li><li><p>two<br>lines</p></li></ul>" +
  "<blockquote><p>quoted <strong>strong</strong></p></blockquote><p></p>" +
  "<table><tbody><tr><th><p>head</p></th><th><p>cell</p></th></tr><tr><td><p><s>gone</s></p></td><td><p>last</p></td></tr></tbody></table><p>end</p>";

type Change = (chain: ChainedCommands) => ChainedCommands;
type Place = { from: number; to: number } | "all" | "cells";

// The document after `change` over `place`, the steps it took, and the document after its undo.
function changed(editor: Editor, html: string, place: Place, change: Change) {
  editor.commands.setContent(html);
  editor.view.dispatch(closeHistory(editor.state.tr));
  const before = editor.getJSON();
  if (place === "all") editor.commands.selectAll();
  else if (place === "cells") {
    const cells: number[] = [];
    editor.state.doc.descendants((node, pos) => {
      if (node.type.spec.tableRole === "cell" || node.type.spec.tableRole === "header_cell") cells.push(pos);
    });
    editor.view.dispatch(editor.state.tr.setSelection(CellSelection.create(editor.state.doc, cells[0], cells[cells.length - 1])));
  } else editor.commands.setTextSelection(place);
  let steps = 0;
  const count = ({ transaction }: { transaction: Transaction }) => (steps += transaction.steps.length);
  editor.on("transaction", count);
  change(editor.chain()).run();
  editor.off("transaction", count);
  const after = editor.getJSON();
  editor.commands.undo();
  return { after, steps, undone: editor.getJSON(), before };
}

describe("a mark set over a selection", () => {
  it.each<[string, string, Place, Change]>([
    ["bold over everything", MIXED, "all", (chain) => chain.toggleBold()],
    ["bold from inside a word to inside a list", MIXED, { from: 4, to: 70 }, (chain) => chain.setBold()],
    ["italic over everything", MIXED, "all", (chain) => chain.toggleItalic()],
    ["code, which takes other marks off", MIXED, "all", (chain) => chain.toggleCode()],
    ["strike over table cells", MIXED, "cells", (chain) => chain.toggleStrike()],
    ["a colour kept beside a font", MIXED, "all", (chain) => chain.setColor("#ff0000")],
    ["a highlight over another colour", MIXED, "all", (chain) => chain.setHighlight({ color: "#0f0" })],
    ["a link over a link", MIXED, { from: 2, to: 40 }, (chain) => chain.setLink({ href: "https://example.com/new" })],
    ["a comment", MIXED, { from: 3, to: 60 }, (chain) => chain.setCommentMark("c1", { text: "note", author: "me" })],
    ["bold where some is bold", paragraphs(30, (index) => (index % 4 ? `para ${index}` : `<strong>bold ${index}</strong> para`)), "all", (chain) => chain.setBold()],
  ])("%s: as the editor's own command gives it, and undone", (_name, html, place, change) => {
    const mine = changed(ours, html, place, change);
    const reference = changed(theirs, html, place, change);
    expect(mine.after).toEqual(reference.after);
    expect(mine.after).not.toEqual(mine.before);
    expect(mine.undone).toEqual(mine.before);
  });

  it("over many paragraphs takes one step, and one more for each piece of text that had it", () => {
    expect(changed(ours, paragraphs(200, (index) => `para ${index} <em>it</em> end`), "all", (chain) => chain.toggleBold()).steps).toBe(1);
    expect(changed(ours, paragraphs(200, (index) => (index % 50 === 25 ? `<strong>bold</strong> ${index}` : `para ${index}`)), "all", (chain) => chain.setBold()).steps).toBe(5);
  });

  it("at a caret is only kept for what is typed next", () => {
    ours.commands.setContent("<p>ab</p>");
    ours.commands.setTextSelection(2);
    ours.commands.toggleBold();
    ours.commands.insertContent("x");
    expect(ours.getHTML()).toBe("<p>a<strong>x</strong>b</p>");
  });
});
