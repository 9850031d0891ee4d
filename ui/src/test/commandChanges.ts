import type { ChainedCommands, Editor } from "@tiptap/core";
import { closeHistory } from "@tiptap/pm/history";
import type { Transaction } from "@tiptap/pm/state";
import { CellSelection } from "@tiptap/pm/tables";
import { expect } from "vitest";

// A command over a document, as the tests of the commands that stand in for the editor's own
// compare it with theirs.

export const paragraphs = (count: number, paragraph: (index: number) => string) => Array.from({ length: count }, (_, index) => `<p>${paragraph(index)}</p>`).join("");

export const MIXED =
  "<p>plain <strong>bold</strong> and <em>it</em>, <code>code</code>, " +
  '<a href="https://example.org/">a link</a> <span style="font-family: serif">serif</span> <mark data-color="#ff0">lit</mark></p>' +
  "<pre><code>a code block</code></pre><ul><li><p>one</p></li><li><p>two<br>lines</p></li></ul>" +
  "<blockquote><p>quoted <strong>strong</strong></p></blockquote><p></p>" +
  "<table><tbody><tr><th><p>head</p></th><th><p>cell</p></th></tr><tr><td><p><s>gone</s></p></td><td><p>last</p></td></tr></tbody></table><p>end</p>";

export type Change = (chain: ChainedCommands) => ChainedCommands;
export type Place = { from: number; to: number } | "all" | "cells";

// The document after `change` over `place`, the steps it took, and the document after its undo.
export function changed(editor: Editor, html: string, place: Place, change: Change) {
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

// The change gives what the editor's own command gives, changes something, and is undone whole.
export function expectTheirChange(ours: Editor, theirs: Editor, html: string, place: Place, change: Change) {
  const mine = changed(ours, html, place, change);
  const reference = changed(theirs, html, place, change);
  expect(mine.after).toEqual(reference.after);
  expect(mine.after).not.toEqual(mine.before);
  expect(mine.undone).toEqual(mine.before);
}
