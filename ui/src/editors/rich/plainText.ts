import type { Editor } from "@tiptap/core";
import { Fragment, Slice } from "@tiptap/pm/model";

// Inserts text as text (never read as markup): each line break starts a new paragraph.
export function insertPlainText(editor: Editor, text: string, from = editor.state.selection.from, to = editor.state.selection.to) {
  const { schema, tr } = editor.state;
  const lines = text.split(/\r\n|\n|\r/);
  if (lines.length === 1) {
    editor.view.dispatch(tr.insertText(text, from, to));
    return;
  }
  const paragraphs = lines.map((line) => schema.nodes.paragraph.create(null, line === "" ? null : schema.text(line)));
  editor.view.dispatch(tr.replaceRange(from, to, new Slice(Fragment.from(paragraphs), 1, 1)).scrollIntoView());
}

// The document position of an offset into the concatenated text of all text nodes.
export function positionOfTextOffset(editor: Editor, offset: number): number | null {
  let found: number | null = null;
  let seen = 0;
  editor.state.doc.descendants((node, position) => {
    if (found !== null) return false;
    if (!node.isText) return true;
    const length = node.text!.length;
    if (offset >= seen && offset <= seen + length) found = position + Math.min(offset - seen, length);
    seen += length;
    return false;
  });
  return found;
}

export function replaceTextRange(editor: Editor, offset: number, length: number, replacement: string) {
  const start = positionOfTextOffset(editor, offset) ?? 0;
  const end = positionOfTextOffset(editor, offset + length) ?? start;
  insertPlainText(editor, replacement, start, length === 0 ? start : Math.max(start, end));
}
