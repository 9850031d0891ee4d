import type { Editor } from "@tiptap/core";
import type { Node as PMNode } from "@tiptap/pm/model";
import { Selection } from "@tiptap/pm/state";
import { withoutScrollKeeping } from "./scrollKeeping";

// Puts an opened document into the editor with the caret at its start. Neither this nor the
// fixes the engine appends to it (a trailing paragraph) are edits: no update, nothing to undo.
// Nor is it typing: a web address in it stays text, as the file has it, not made a link.
export function showOpenedDocument(editor: Editor, opened: PMNode) {
  const tr = editor.state.tr.replaceWith(0, editor.state.doc.content.size, opened.content);
  withoutScrollKeeping(editor.view.dom, () =>
    editor.view.dispatch(tr.setSelection(Selection.atStart(tr.doc)).setMeta("preventUpdate", true).setMeta("addToHistory", false).setMeta("preventAutolink", true)),
  );
}
