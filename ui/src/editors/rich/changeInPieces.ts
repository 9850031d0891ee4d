import { Extension, type Editor } from "@tiptap/core";
import { redo, undo } from "@tiptap/pm/history";
import { Plugin, PluginKey, type EditorState, type Transaction } from "@tiptap/pm/state";
import { inPages } from "../../layout/pageBreak";
import { nextTask } from "../../support/nextTurn";
import { nextSliceSize } from "../../support/sliceSize";
import { historyPlugin } from "./longParagraphKeys";

// A change too long for one of the page's turns goes in a piece at a time, in one undo step: the
// engine laid out all that a long paste or a replace-all changed in one task, holding the window
// for a second or more.
export interface Pieces {
  // The fewest things (blocks, matches) a piece takes: in a long document each change has a cost of
  // its own, whatever it brings, which sizing by time alone made pieces of a few things each.
  least: number;
  // The next piece, of at most `count` things, as a change of the present state; null once
  // nothing is left.
  next(state: EditorState, count: number): Transaction | null;
  // Every change of the document after the first, the pieces' own (`own`) included.
  follow(tr: Transaction, own: boolean): void;
}

// A piece takes about this long, the engine's layout of it included.
const PIECE_MS = 40;

interface Changing {
  first: Transaction;
  finish: () => void;
}
const changing = new WeakMap<Editor, Set<Changing>>();
const piecesKey = new PluginKey("changeInPieces");

// Only an editor that keeps its undo steps whole while pieces go in takes a change in pieces; not
// in pages, where the pages after each piece were laid out again: pieces only added to the time.
export const takesPieces = (editor: Editor) => piecesKey.get(editor.state) !== undefined && !inPages(editor);

// Dispatches `first`, then the pieces over the page's next turns, until none is left; answers
// once all are in.
export async function changeInPieces(editor: Editor, first: Transaction, pieces: Pieces): Promise<void> {
  const { view } = editor;
  let own: Transaction | null = null;
  let done = false;
  // Followed from before `first` goes in: a change made as the view takes it in comes before it.
  const follow = ({ transaction, appendedTransactions }: { transaction: Transaction; appendedTransactions: Transaction[] }) => {
    for (const tr of [transaction, ...appendedTransactions]) if (tr.docChanged && tr !== first) pieces.follow(tr, tr === own);
  };
  editor.on("transaction", follow);
  const before = view.state;
  view.dispatch(first);
  if (view.state === before) {
    editor.off("transaction", follow);
    return;
  }
  const pending = changing.get(editor) ?? new Set();
  changing.set(editor, pending);
  let count = pieces.least;
  const put = (all: boolean) => {
    const started = performance.now();
    own = pieces.next(view.state, all ? Infinity : count);
    if (!own) return false;
    view.dispatch(own.setMeta("appendedTransaction", first));
    count = Math.max(pieces.least, nextSliceSize(count, started, PIECE_MS));
    return true;
  };
  const stop = () => {
    done = true;
    editor.off("transaction", follow);
    pending.delete(entry);
  };
  const entry: Changing = {
    first,
    finish: () => {
      if (!done && !editor.isDestroyed) put(true);
      stop();
    },
  };
  pending.add(entry);
  while (!done) {
    await nextTask();
    if (done || editor.isDestroyed || !put(false)) break;
  }
  stop();
}

// Puts in at once what changes in pieces still have to put in: the document is about to be read
// whole.
export function finishChanges(editor: Editor) {
  for (const { finish } of changing.get(editor) ?? []) finish();
}

// While pieces go in, an edit is in their undo step, as typing right after a paste is: the pieces
// after it must not land in an undo step of the edit's. An undo or a redo waits for the rest, and
// is then made again: undone in part, a redo would bring back only what was in.
function joinedWhileChanging(editor: Editor, tr: Transaction, state: EditorState): boolean {
  const pending = changing.get(editor);
  if (!pending?.size) return true;
  const history = historyPlugin(state);
  const own = history && (tr.getMeta(history) as { redo: boolean } | undefined);
  if (own) {
    queueMicrotask(() => {
      finishChanges(editor);
      (own.redo ? redo : undo)(editor.state, editor.view.dispatch);
    });
    return false;
  }
  if (tr.docChanged && tr.getMeta("addToHistory") !== false && !tr.getMeta("appendedTransaction")) tr.setMeta("appendedTransaction", [...pending][0].first);
  return true;
}

export const ChangesInPieces = Extension.create({
  name: "changesInPieces",
  addProseMirrorPlugins() {
    const { editor } = this;
    return [new Plugin({ key: piecesKey, filterTransaction: (tr, state) => joinedWhileChanging(editor, tr, state) })];
  },
});
