import type { Editor } from "@tiptap/core";
import { Selection } from "@tiptap/pm/state";
import { clampPosition } from "../editorHandle";

// The contents give a heading's own place, between blocks, where no caret can stand, and the
// view scrolled to that place left the heading just under the editor's lower edge. The caret goes
// to the nearest place that takes one (the heading's start), and the heading shows at the top.
export function putCaretAt(editor: Editor, position: number): void {
  const { state, view } = editor;
  const selection = Selection.near(state.doc.resolve(clampPosition(editor, position)));
  view.dispatch(state.tr.setSelection(selection));
  // The view's own focus does not scroll: the editor's would scroll the caret to the nearest edge.
  view.focus();
  const { $from } = selection;
  const block = view.nodeDOM($from.depth > 0 ? $from.before() : $from.pos);
  if (block instanceof Element) block.scrollIntoView({ block: "start" });
}
