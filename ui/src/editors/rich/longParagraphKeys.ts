import { Extension } from "@tiptap/core";
import type { Node as PMNode } from "@tiptap/pm/model";
import { TextSelection, type EditorState, type Transaction } from "@tiptap/pm/state";
import type { EditorView } from "@tiptap/pm/view";
import { pageCuts } from "../../layout/pageBreak";
import { suggestingKey } from "../review/suggesting";
import { withoutScrollKeeping } from "./scrollKeeping";

// Paragraphs this long together are split and joined the cheap way round.
export const LONG_PARAGRAPH = 20_000;

// Enter splits a paragraph: the view keeps the paragraph's drawn lines for the part before the
// caret and draws the part after it anew, and the engine lays all of those out again. Joining two
// keeps the first one's lines and draws the second's anew. In a long paragraph of lines (a log kept
// as plain text) Enter near its start, or Backspace at its start after a short paragraph, held the
// window for seconds. There the short part moves in two steps instead, and the long paragraph's
// lines stay drawn. The result, the caret and the one step to undo are the keys' own.

const plainParagraph = (node: PMNode | null | undefined): node is PMNode =>
  node?.type.name === "paragraph" && node.hasMarkup(node.type, node.type.create().attrs);

// `put`, then what `take` makes of the state after it, as one edit: only when whatever answers
// `put` leaves `node` at `pos`, where `take` expects it. Not while suggesting, nor with paragraphs
// cut at page ends, whose cuts would not follow the moved part.
function inTwoSteps(view: EditorView, put: Transaction, pos: number, node: PMNode, take: (state: EditorState) => Transaction): boolean {
  const { state } = view;
  if (suggestingKey.getState(state) || pageCuts(state).length > 0 || state.applyTransaction(put).state.doc.nodeAt(pos) !== node) return false;
  // The text after the caret stays drawn, and stays where it shows. The view's own keeping of the
  // scroll place would lay the page out between the two steps, where the moved part shows twice.
  const shown = view.coordsAtPos(view.state.selection.head).top;
  withoutScrollKeeping(view.dom, () => {
    view.dispatch(put);
    const second = take(view.state);
    // One step to undo with `put`; with nothing put, an edit of its own.
    view.dispatch(put.docChanged ? second.setMeta("appendedTransaction", put) : second);
  });
  const scroller = view.dom.closest(".rich-editor-scroll");
  if (scroller) scroller.scrollTop += view.coordsAtPos(view.state.selection.head).top - shown;
  return true;
}

// Enter in the first half of a long paragraph: the part before the caret goes in before it as a
// paragraph of its own, then leaves it.
export function splitNearStart(view: EditorView): boolean {
  const { state } = view;
  const { $from, empty } = state.selection;
  const long = $from.parent;
  const offset = $from.parentOffset;
  if (!empty || $from.depth !== 1 || !plainParagraph(long) || long.content.size < LONG_PARAGRAPH || offset * 2 > long.content.size) return false;
  const start = $from.before();
  const first = long.type.create(long.attrs, long.content.cut(0, offset));
  const rest = start + first.nodeSize;
  const marks = state.storedMarks ?? (offset ? $from.marks() : null);
  return inTwoSteps(view, state.tr.insert(start, first), rest, long, (after) => {
    const take = after.tr.delete(rest + 1, rest + 1 + offset);
    take.setSelection(TextSelection.create(take.doc, rest + 1));
    return marks ? take.ensureMarks(marks) : take;
  });
}

// Backspace at the start of a long paragraph after a shorter one: the shorter one's text goes in
// at the long one's start, then the shorter one leaves.
export function joinIntoLonger(view: EditorView): boolean {
  const { state } = view;
  const { $from, empty } = state.selection;
  const long = $from.parent;
  if (!empty || $from.depth !== 1 || $from.parentOffset !== 0 || $from.index(0) === 0) return false;
  const short = state.doc.child($from.index(0) - 1);
  if (!plainParagraph(long) || !plainParagraph(short) || short.content.size >= long.content.size || short.content.size + long.content.size < LONG_PARAGRAPH) return false;
  const start = $from.before() - short.nodeSize;
  return inTwoSteps(view, state.tr.insert($from.pos, short.content), start, short, (after) => {
    const take = after.tr.delete(start, start + short.nodeSize);
    return take.setSelection(TextSelection.create(take.doc, start + 1 + short.content.size));
  });
}

// Ahead of the editor's own Enter and Backspace.
export const LongParagraphKeys = Extension.create({
  name: "longParagraphKeys",
  priority: 101,
  addKeyboardShortcuts() {
    return {
      Enter: ({ editor }) => splitNearStart(editor.view),
      Backspace: ({ editor }) => joinIntoLonger(editor.view),
    };
  },
});
