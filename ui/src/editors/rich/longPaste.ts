import type { Editor } from "@tiptap/core";
import type { Slice } from "@tiptap/pm/model";
import type { Transaction } from "@tiptap/pm/state";
import type { Mapping } from "@tiptap/pm/transform";
import { nextTask } from "../../support/nextTurn";
import type { Marking } from "./pastedMarks";

// Above this size (in the document's positions, about its characters) a pasted piece is marked
// over the page's turns, a slice of at most about SLICE_MS at a time: marking thousands of pasted
// lines, each with its marks and addresses, held the window for half a second or more.
const LONG_PASTE = 32 * 1024;
const SLICE_MS = 40;

// Long, and not one whole node: the editor puts a whole node in a way of its own (with the caret's
// marks, in a plain paste), so such a piece is marked at once.
export const isLongPaste = (slice: Slice) => slice.content.size > LONG_PASTE && !(slice.openStart === 0 && slice.openEnd === 0 && slice.content.childCount === 1);

// Goes in once marked, in one step as a paste does, in place of what was selected when it was
// pasted. An editor gone meanwhile gets nothing.
export async function pasteWhenMarked(editor: Editor, marking: Marking) {
  const pasted = editor.state.selection;
  // Where it goes through edits made meanwhile: text typed at the caret, or over the selection,
  // stays after the piece, as had the paste gone in at once.
  let { from, to } = pasted;
  let edited = false;
  const place = (mapping: Mapping) => {
    const start = mapping.mapResult(from, 1);
    const end = mapping.mapResult(to, -1);
    if (from === to || start.deletedAfter || end.deletedBefore) from = to = mapping.map(from, -1);
    else [from, to] = [start.pos, end.pos];
  };
  const follow = ({ transaction, appendedTransactions }: { transaction: Transaction; appendedTransactions: Transaction[] }) => {
    for (const tr of [transaction, ...appendedTransactions]) {
      if (!tr.docChanged) continue;
      edited = true;
      place(tr.mapping);
    }
  };
  editor.on("transaction", follow);
  try {
    for (;;) {
      await nextTask();
      if (editor.isDestroyed) return;
      const started = performance.now();
      if (marking.run(() => performance.now() - started < SLICE_MS)) break;
    }
  } finally {
    editor.off("transaction", follow);
  }
  const { tr } = editor.state;
  // Edited or moved meanwhile, the caret stays where the writer has put it since.
  if (edited || !tr.selection.eq(pasted)) tr.replaceRange(from, to, marking.marked());
  else tr.setSelection(pasted).replaceSelection(marking.marked());
  editor.view.dispatch(tr.scrollIntoView().setMeta("paste", true).setMeta("uiEvent", "paste"));
}
