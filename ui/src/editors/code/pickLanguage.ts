import type { Editor } from "@tiptap/core";

// Language changes (the picker's and the guesser's) are no edits: no guess follows them and
// undo passes over them.
export const LANGUAGE_CHANGE = "codeLanguage";

export function pickLanguage(editor: Editor, language: string) {
  const tr = editor.state.tr.setNodeAttribute(0, "language", language);
  editor.view.dispatch(tr.setMeta(LANGUAGE_CHANGE, true).setMeta("addToHistory", false));
}
