import type { Editor } from "@tiptap/core";

// What an editor lends the shell for its tab.
export interface EditorHandle {
  getEditor(): Editor | null;
  focus(): void;
  undo(): void;
  redo(): void;
  setCaret(position: number): void;
}

export const clampPosition = (editor: Editor, position: number) =>
  Math.max(0, Math.min(position, editor.state.doc.content.size));
