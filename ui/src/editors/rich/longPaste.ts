import type { Editor } from "@tiptap/core";
import { Fragment, Slice, type Node as PMNode } from "@tiptap/pm/model";
import { redo, undo } from "@tiptap/pm/history";
import { TextSelection, type EditorState, type Transaction } from "@tiptap/pm/state";
import { ReplaceStep, type Mapping } from "@tiptap/pm/transform";
import { nextTask } from "../../support/nextTurn";
import { nextSliceSize } from "../../support/sliceSize";
import { historyPlugin } from "./longParagraphKeys";
import type { Marking } from "./pastedMarks";

// Above this size (in the document's positions, about its characters) a pasted piece is marked
// over the page's turns, a slice of at most about SLICE_MS at a time: marking thousands of pasted
// lines, each with its marks and addresses, held the window for half a second or more.
const LONG_PASTE = 32 * 1024;
const SLICE_MS = 40;
// Above this size it goes in a piece at a time: the engine takes about 100 ms to lay out as much.
const LONG_LANDING = 16 * 1024;
// Pasted blocks go in about this long at a time, the engine's layout of them included, and at
// least this many: in a long document each change has a cost of its own, whatever it brings, which
// sizing by time alone made pieces of a few blocks each.
const PIECE_MS = 60;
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
  pasteInPieces(editor, tr);
}

const asPaste = (tr: Transaction) => tr.scrollIntoView().setMeta("paste", true).setMeta("uiEvent", "paste");

// The long pastes still going in, by editor: each one's first change, and what puts the rest in.
interface Landing {
  frame: Transaction;
  rest: () => void;
}
const landing = new WeakMap<Editor, Set<Landing>>();

// Dispatches a paste made on the editor's present state. When it brings a long run of blocks,
// those between its first and its last go in a piece at a time over the page's next turns, each
// piece in the same undo step as the paste: the engine laid out hundreds of pasted paragraphs in
// one task, holding the window for a second or more. Edits made meanwhile move the place the
// pieces go; once the pasted text around that place is deleted, the rest goes with it.
export function pasteInPieces(editor: Editor, tr: Transaction) {
  const { view } = editor;
  const step = tr.steps.length === 1 ? tr.steps[0] : null;
  const { selection } = tr;
  const blocks = step instanceof ReplaceStep ? step.slice.content : Fragment.empty;
  if (!(step instanceof ReplaceStep) || !landsInPieces(step.slice) || blocks.childCount < 3 || !(selection instanceof TextSelection) || tr.before !== view.state.doc) {
    view.dispatch(asPaste(tr));
    return;
  }
  // First the paste's first and last blocks, which join the text around it.
  const { openStart, openEnd } = step.slice;
  const frame = view.state.tr;
  if (frame.maybeStep(new ReplaceStep(step.from, step.to, new Slice(Fragment.from([blocks.firstChild!, blocks.lastChild!]), openStart, openEnd))).failed) {
    view.dispatch(asPaste(tr));
    return;
  }
  const middle: PMNode[] = [];
  for (let i = 1; i < blocks.childCount - 1; i++) middle.push(blocks.child(i));
  let place = step.from + blocks.firstChild!.nodeSize - openStart;
  const middleSize = blocks.size - blocks.firstChild!.nodeSize - blocks.lastChild!.nodeSize;
  const without = (at: number) => (at <= place ? at : at - middleSize);
  frame.setSelection(TextSelection.create(frame.doc, without(selection.anchor), without(selection.head)));
  const before = view.state;
  view.dispatch(asPaste(frame));
  if (view.state === before) return;

  let next = 0;
  let piece: Transaction | null = null;
  let gone = false;
  const follow = ({ transaction, appendedTransactions }: { transaction: Transaction; appendedTransactions: Transaction[] }) => {
    for (const done of [transaction, ...appendedTransactions]) {
      // What others put at the place stays after what is still to come.
      const moved = done.mapping.mapResult(place, done === piece ? 1 : -1);
      gone ||= moved.deletedAcross;
      place = moved.pos;
    }
  };
  const put = (upTo: number) => {
    piece = view.state.tr.insert(place, middle.slice(next, upTo)).setMeta("appendedTransaction", frame).setMeta("paste", true).setMeta("uiEvent", "paste");
    next = upTo;
    view.dispatch(next === middle.length ? piece.scrollIntoView() : piece);
  };
  const pending = landing.get(editor) ?? new Set();
  landing.set(editor, pending);
  const stop = () => {
    gone = true;
    editor.off("transaction", follow);
    pending.delete(entry);
  };
  const entry: Landing = {
    frame,
    rest: () => {
      if (!gone && !editor.isDestroyed) put(middle.length);
      stop();
    },
  };
  pending.add(entry);
  editor.on("transaction", follow);
  void (async () => {
    let count = PIECE_BLOCKS;
    while (next < middle.length) {
      await nextTask();
      if (gone || editor.isDestroyed) break;
      const started = performance.now();
      put(Math.min(middle.length, next + count));
      count = Math.max(PIECE_BLOCKS, nextSliceSize(count, started, PIECE_MS));
    }
    stop();
  })();
}

// Puts in at once what long pastes still have to put in: the document is about to be read whole.
export function finishPasting(editor: Editor) {
  for (const { rest } of landing.get(editor) ?? []) rest();
}

// While a long paste goes in, an edit is in its undo step, as typing right after a paste is: the
// pieces after it must not land in an undo step of the edit's. An undo or a redo waits for the
// rest, and is then made again: undone in part, a redo would bring back only what was in.
export function joinedWhileLanding(editor: Editor, tr: Transaction, state: EditorState): boolean {
  const pending = landing.get(editor);
  if (!pending?.size) return true;
  const history = historyPlugin(state);
  const own = history && (tr.getMeta(history) as { redo: boolean } | undefined);
  if (own) {
    queueMicrotask(() => {
      finishPasting(editor);
      (own.redo ? redo : undo)(editor.state, editor.view.dispatch);
    });
    return false;
  }
  if (tr.docChanged && tr.getMeta("addToHistory") !== false && !tr.getMeta("appendedTransaction")) tr.setMeta("appendedTransaction", [...pending][0].frame);
  return true;
}
