import type { Editor } from "@tiptap/core";
import type { Node as PMNode } from "@tiptap/pm/model";
import { Selection } from "@tiptap/pm/state";

// Puts an opened document into the editor with the caret at its start. Neither this nor the
// fixes the engine appends to it (a trailing paragraph) are edits: no update, nothing to undo.
export function showOpenedDocument(editor: Editor, opened: PMNode) {
  const tr = editor.state.tr.replaceWith(0, editor.state.doc.content.size, opened.content);
  withoutScrollKeeping(editor.view.dom, () =>
    editor.view.dispatch(tr.setSelection(Selection.atStart(tr.doc)).setMeta("preventUpdate", true).setMeta("addToHistory", false)),
  );
}

// To keep the scroll place across an update the view measures an element before and after it,
// which lays out a long opened document (or the whole page) inside the task; a new document, or a
// view just put in the page, has no place to keep. The view leaves that to engines that anchor
// scrolling themselves, which it tells by the style's overflowAnchor property: where the engine
// has none, it is set for the update.
export function withoutScrollKeeping(dom: HTMLElement, update: () => void) {
  const style = dom.style as unknown as { overflowAnchor?: string };
  if (style.overflowAnchor !== undefined) return update();
  style.overflowAnchor = "auto";
  try {
    update();
  } finally {
    delete style.overflowAnchor;
  }
}
