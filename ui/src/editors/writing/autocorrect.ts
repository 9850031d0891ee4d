import { Extension } from "@tiptap/core";
import { closeHistory } from "@tiptap/pm/history";
import type { EditorState } from "@tiptap/pm/state";
import type { EditorView } from "@tiptap/pm/view";
import { AUTOCORRECT_TABLE } from "./autocorrectTable";

export interface Correction {
  from: number;
  to: number;
  text: string;
}

// The correction of the word just typed before the selection, or null. Hard breaks and inline
// leaves count as white space, so the run never reaches across them and its range is exact.
export function correctionAt(state: EditorState): Correction | null {
  const { $from } = state.selection;
  const block = $from.parent;
  if (!block.isTextblock || block.type.spec.code) return null;
  const run = /\S+$/.exec(block.textBetween(0, $from.parentOffset, undefined, "\n"))?.[0];
  if (run === undefined) return null;
  const key = run.toLowerCase();
  const text = AUTOCORRECT_TABLE.get(key);
  // An entry that maps to itself would only change the case of a correct word.
  if (text === undefined || text === key) return null;
  const to = $from.pos;
  const from = to - run.length;
  const code = state.schema.marks.code;
  if (code && state.doc.rangeHasMark(from, to, code)) return null;
  return { from, to, text };
}

// Replaces the word as an undo step of its own and leaves the key to do its normal work.
function correctBeforeKey(view: EditorView): false {
  if (view.composing) return false;
  const correction = correctionAt(view.state);
  if (correction) {
    view.dispatch(closeHistory(view.state.tr.insertText(correction.text, correction.from, correction.to)));
    view.dispatch(closeHistory(view.state.tr));
  }
  return false;
}

// Runs ahead of every other Space and Enter handler, so Enter splits the corrected text.
export const Autocorrect = Extension.create({
  name: "autocorrect",
  priority: 1000,
  addKeyboardShortcuts() {
    return {
      Space: ({ editor }) => correctBeforeKey(editor.view),
      Enter: ({ editor }) => correctBeforeKey(editor.view),
    };
  },
});
