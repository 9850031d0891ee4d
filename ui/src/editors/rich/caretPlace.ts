import type { Editor } from "@tiptap/core";
import { Selection } from "@tiptap/pm/state";
import { clampPosition } from "../editorHandle";

// A heading's place in the contents lies between blocks, where no caret can stand: the caret goes
// to the nearest place that takes one, the heading's start. The heading is shown at the top of the
// editor, where what follows it can be read, not at the edge the caret would be scrolled to.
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
