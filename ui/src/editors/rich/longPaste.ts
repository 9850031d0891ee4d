import type { Editor } from "@tiptap/core";
import { Fragment, Slice, type Node as PMNode } from "@tiptap/pm/model";
import { TextSelection, type Transaction } from "@tiptap/pm/state";
import { ReplaceStep, type Mapping } from "@tiptap/pm/transform";
import { nextTask } from "../../support/nextTurn";
import { changeInPieces, takesPieces } from "./changeInPieces";
import { historyPlugin } from "./longParagraphKeys";
import type { Marking } from "./pastedMarks";

// Above this size (in the document's positions, about its characters) a pasted piece is marked
// over the page's turns, a slice of at most about SLICE_MS at a time: marking thousands of pasted
// lines, each with its marks and addresses, held the window for half a second or more.
const LONG_PASTE = 32 * 1024;
const SLICE_MS = 40;
// Above this size it goes in a piece at a time: the engine takes about 100 ms to lay out as much.
const LONG_LANDING = 16 * 1024;
// Pasted blocks go in at least this many at a time.
const PIECE_BLOCKS = 64;

// Long, and not one whole node: the editor puts a whole node in a way of its own (with the caret's
// marks, in a plain paste), so such a piece is marked at once.
const isLong = (slice: Slice, size: number) => slice.content.size > size && !(slice.openStart === 0 && slice.openEnd === 0 && slice.content.childCount === 1);
export const isLongPaste = (slice: Slice) => isLong(slice, LONG_PASTE);
export const landsInPieces = (slice: Slice) => isLong(slice, LONG_LANDING);

// Goes in once marked, in one undo step as a paste does, in place of what was selected when it
// was pasted. An editor gone meanwhile gets nothing.
export async function pasteWhenMarked(editor: Editor, marking: Marking) {
  const pasted = editor.state.selection;
  // Where it goes through edits made meanwhile: text typed at the caret, or over the selection,
  // stays after the piece, as had the paste gone in at once.
  let { from, to } = pasted;
  let edited = false;
  // The writer's last edit meanwhile, while it is the last change: the paste joins its undo step,
  // as it would have had it landed at once, and one undo takes out both.
  let typed: Transaction | null = null;
  const history = historyPlugin(editor.state);
  const recorded = (tr: Transaction) => tr.getMeta("addToHistory") !== false && !(history && tr.getMeta(history));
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
      // Not an undo or what follows from one.
      typed = recorded(tr) && recorded(tr.getMeta("appendedTransaction") ?? tr) ? tr : null;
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
  if (typed) tr.setMeta("appendedTransaction", typed);
  pasteInPieces(editor, tr);
}

const asPaste = (tr: Transaction) => tr.scrollIntoView().setMeta("paste", true).setMeta("uiEvent", "paste");

// Dispatches a paste made on the editor's present state. When it brings a long run of blocks, its
// first and last blocks go in first, joining the text around them, and those between follow a
// piece at a time. Edits made meanwhile move the place they go; once the pasted text around that
// place is deleted, the rest goes with it.
export function pasteInPieces(editor: Editor, tr: Transaction) {
  const { view } = editor;
  const step = tr.steps.length === 1 ? tr.steps[0] : null;
  const { selection } = tr;
  const blocks = step instanceof ReplaceStep ? step.slice.content : Fragment.empty;
  const frame = view.state.tr;
  if (
    !(step instanceof ReplaceStep) ||
    !landsInPieces(step.slice) ||
    blocks.childCount < 3 ||
    !(selection instanceof TextSelection) ||
    tr.before !== view.state.doc ||
    !takesPieces(editor) ||
    frame.maybeStep(new ReplaceStep(step.from, step.to, new Slice(Fragment.from([blocks.firstChild!, blocks.lastChild!]), step.slice.openStart, step.slice.openEnd))).failed
  ) {
    view.dispatch(asPaste(tr));
    return;
  }
  const middle: PMNode[] = [];
  for (let i = 1; i < blocks.childCount - 1; i++) middle.push(blocks.child(i));
  let place = step.from + blocks.firstChild!.nodeSize - step.slice.openStart;
  const middleSize = blocks.size - blocks.firstChild!.nodeSize - blocks.lastChild!.nodeSize;
  const without = (at: number) => (at <= place ? at : at - middleSize);
  frame.setSelection(TextSelection.create(frame.doc, without(selection.anchor), without(selection.head)));

  let next = 0;
  let gone = false;
  const joins = tr.getMeta("appendedTransaction") as Transaction | undefined;
  if (joins) frame.setMeta("appendedTransaction", joins);
  void changeInPieces(editor, asPaste(frame), {
    least: PIECE_BLOCKS,
    next: (state, count) => {
      if (gone || next === middle.length) return null;
      const upTo = Math.min(middle.length, next + count);
      const piece = state.tr.insert(place, middle.slice(next, upTo)).setMeta("paste", true).setMeta("uiEvent", "paste");
      next = upTo;
      return next === middle.length ? piece.scrollIntoView() : piece;
    },
    follow: (tr, own) => {
      // What others put at the place stays after what is still to come.
      const moved = tr.mapping.mapResult(place, own ? 1 : -1);
      gone ||= moved.deletedAcross;
      place = moved.pos;
    },
  });
}
