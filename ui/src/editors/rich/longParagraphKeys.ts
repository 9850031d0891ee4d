import { Extension } from "@tiptap/core";
import { Fragment, type Node as PMNode } from "@tiptap/pm/model";
import { closeHistory, isHistoryTransaction } from "@tiptap/pm/history";
import { Selection, type EditorState, type Plugin, type Transaction } from "@tiptap/pm/state";
import type { EditorView } from "@tiptap/pm/view";
import { pageCuts } from "../../layout/pageBreak";
import { suggestingKey } from "../review/suggesting";
import { withoutScrollKeeping } from "./scrollKeeping";

// Paragraphs and lists this long together are split and joined the cheap way round.
export const LONG_PARAGRAPH = 20_000;

// Enter splits a paragraph: the view keeps the paragraph's drawn lines for the part before the
// caret and draws the part after it anew, and the engine lays all of those out again. Joining two
// keeps the first one's lines and draws the second's anew. In a long paragraph of lines (a log kept
// as plain text) Enter near its start, or Backspace at its start after a short paragraph, held the
// window for seconds. There the short part moves in two steps instead, and the long paragraph's
// lines stay drawn; so do undo and redo of such a split or join. The result and the caret are the
// editor's own, and so is what the history records of the edit, as an undo step of its own. A long
// list is the same: Enter in an empty item near its start ends the list there and starts another
// after a paragraph, and the view drew all the items of the other one anew.

const plainParagraph = (node: PMNode | null | undefined): node is PMNode =>
  node?.type.name === "paragraph" && node.hasMarkup(node.type, node.type.create().attrs);

const LISTS = new Set(["bulletList", "orderedList", "taskList"]);
const movable = (node: PMNode | null | undefined): node is PMNode => LISTS.has(node?.type.name ?? "") || plainParagraph(node);

// An edit in two steps: `put` leaves `node` at `pos`, and `take` makes the rest of the edit from the
// state after it.
interface Move {
  put: Transaction;
  pos: number;
  node: PMNode;
  take: (state: EditorState) => Transaction;
}

// `heads` go in before the long block at `start`, then the first `cut` of its content leaves it.
function moveHead(state: EditorState, start: number, heads: Fragment, cut: number): Move {
  const rest = start + heads.size;
  return { put: state.tr.insert(start, heads), pos: rest, node: state.doc.nodeAt(start)!, take: (after) => after.tr.delete(rest + 1, rest + 1 + cut) };
}

// The long block after the blocks from `start` to `end` takes `content` in at its start, then
// those blocks leave.
function moveIntoNext(state: EditorState, start: number, end: number, content: Fragment): Move {
  return { put: state.tr.insert(end + 1, content), pos: start, node: state.doc.nodeAt(start)!, take: (after) => after.tr.delete(start, end) };
}

type Dispatch = (tr: Transaction) => void;

// The history's plugin: the one whose meta makes a transaction the history's own.
export const historyPlugin = (state: EditorState) => state.plugins.find((plugin) => isHistoryTransaction(state.tr.setMeta(plugin, {})));

// Second steps made here, which carry the history's meta but are no undo or redo.
const moved = new WeakSet<Transaction>();

// What the history holds after `own` alone, or null when something answers `own` (a web address
// made a link). A key's edit is an undo step of its own, apart from the typing before and after
// it: undone together with that typing, it would be joined back the editor's way.
function historyAfter(history: Plugin, state: EditorState, own: Transaction): unknown {
  const undoOrRedo = isHistoryTransaction(own);
  const applied = state.applyTransaction(undoOrRedo ? own : closeHistory(own));
  if (applied.transactions.length > 1) return null;
  return history.getState(undoOrRedo ? applied.state : applied.state.apply(closeHistory(applied.state.tr)));
}

// `move` in place of `own`, the edit as the editor makes it: the same document, caret and stored
// marks, and the history records `own`, so that undo, redo and the caret after them are the
// editor's own. Only when nothing answers `own` nor `put`, whose intermediate document the history
// never sees; not while suggesting, nor with paragraphs cut at page ends, whose cuts would not
// follow the moved part.
function inTwoSteps(view: EditorView, dispatch: Dispatch, move: Move, own: Transaction): boolean {
  const { state } = view;
  const history = historyPlugin(state);
  if (!history || suggestingKey.getState(state) || pageCuts(state).length > 0) return false;
  const historyState = historyAfter(history, state, own);
  if (historyState === null) return false;
  const trial = state.applyTransaction(move.put);
  if (trial.transactions.length > 1 || trial.state.doc.nodeAt(move.pos) !== move.node || !move.take(trial.state).doc.eq(own.doc)) return false;
  // Anything appended to the second step joins the history's step, as it would have joined `own`.
  const recorded = { redo: true, ...own.getMeta(history), historyState };
  // The text after the caret stays drawn, and stays where it shows. The view's own keeping of the
  // scroll place would lay the page out between the two steps, where the moved part shows twice.
  const shown = view.coordsAtPos(state.selection.head).top;
  withoutScrollKeeping(view.dom, () => {
    dispatch(move.put.setMeta("addToHistory", false));
    const second = move.take(view.state);
    second.setSelection(Selection.fromJSON(second.doc, own.selection.toJSON())).setMeta(history, recorded);
    moved.add(second);
    dispatch(own.storedMarksSet ? second.setStoredMarks(own.storedMarks) : second);
  });
  const scroller = view.dom.closest(".rich-editor-scroll");
  if (scroller) scroller.scrollTop += view.coordsAtPos(view.state.selection.head).top - shown;
  if (own.scrolledIntoView) dispatch(view.state.tr.scrollIntoView());
  return true;
}

// An edit that only splits the start of a long paragraph or list off as blocks of their own (one
// paragraph; a list and the paragraph its item became), or joins such blocks back into it, goes in
// as a move in two steps: an undo or redo, and the editor's own Enter and Backspace.
function splitOrJoin(state: EditorState, tr: Transaction): Move | null {
  const { before, doc: after } = tr;
  const grows = after.childCount - before.childCount;
  const count = Math.abs(grows);
  if (moved.has(tr) || before !== state.doc || count < 1 || count > 2) return null;
  const from = before.content.findDiffStart(after.content);
  if (from === null) return null;
  const $from = before.resolve(from);
  const index = $from.index(0);
  const [whole, parts] = grows > 0 ? [before, after] : [after, before];
  const long = whole.maybeChild(index);
  const tail = parts.maybeChild(index + count);
  if (!movable(long) || !tail?.sameMarkup(long) || (plainParagraph(long) && !plainParagraph(parts.child(index)))) return null;
  const cut = long.content.size - tail.content.size;
  if (long.content.size < LONG_PARAGRAPH || cut < 0 || cut * 2 > long.content.size) return null;
  const start = $from.posAtIndex(index, 0);
  const heads = Fragment.fromArray(parts.content.content.slice(index, index + count));
  return grows > 0 ? moveHead(state, start, heads, cut) : moveIntoNext(state, start, start + heads.size, long.content.cut(0, cut));
}

// Whether the transactions dispatched now are those of Enter or Backspace in the editor, until
// the key's event is over.
let keyEdit = false;
const keying = () => {
  if (!keyEdit) queueMicrotask(() => (keyEdit = false));
  keyEdit = true;
  return false;
};

// The editor's own Enter and Backspace, and its undo and redo, taken as they go in.
export const LongParagraphKeys = Extension.create({
  name: "longParagraphKeys",
  priority: 101,
  addKeyboardShortcuts() {
    return {
      Enter: keying,
      Backspace: keying,
    };
  },
  dispatchTransaction({ transaction, next }) {
    const { view } = this.editor;
    const move = isHistoryTransaction(transaction) || keyEdit ? splitOrJoin(view.state, transaction) : null;
    if (!move || !inTwoSteps(view, next, move, transaction)) next(transaction);
  },
});
