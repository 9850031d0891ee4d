import type { Editor } from "@tiptap/core";
import { insertPlainText, replaceTextRange } from "./plainText";

type Detail = Record<string, unknown>;

const text = (detail: Detail, key: string) => (typeof detail[key] === "string" ? (detail[key] as string) : null);

// Window events through which other parts of the page act on the rich editor.
const HANDLERS: Record<string, (editor: Editor, detail: Detail) => void> = {
  "tindravel:insert-text": (editor, detail) => {
    const value = text(detail, "text");
    if (value) insertPlainText(editor, value);
  },
  "tindravel:ai-replace": (editor, detail) => {
    const value = text(detail, "text");
    if (value !== null && !editor.state.selection.empty) insertPlainText(editor, value);
  },
  "tindravel:ai-insert-below": (editor, detail) => {
    const value = text(detail, "text");
    const end = editor.state.selection.to;
    if (value !== null) insertPlainText(editor, `\n${value}`, end, end);
  },
  "tindravel:thesaurus-replace": (editor, detail) => {
    const value = text(detail, "word");
    if (value) insertPlainText(editor, value);
  },
  "tindravel:insert-toc": (editor) => {
    editor.commands.insertTableOfContents();
  },
  "tindravel:spell-replace": (editor, detail) => {
    const { offset, length } = detail;
    const replacement = text(detail, "replacement") ?? "";
    if (typeof offset !== "number" || typeof length !== "number") return;
    replaceTextRange(editor, offset, length, replacement);
  },
};

export const RICH_EDITOR_EVENTS = Object.keys(HANDLERS);

// Events that carry nothing; the others are dropped without an object detail.
const BARE_EVENTS = new Set(["tindravel:insert-toc"]);

export function listenToWindowEvents(editor: Editor): () => void {
  const listeners = Object.entries(HANDLERS).map(([name, handle]) => {
    const listener = (event: Event) => {
      const detail = (event as CustomEvent).detail;
      const hasDetail = typeof detail === "object" && detail !== null;
      if ((!hasDetail && !BARE_EVENTS.has(name)) || editor.isDestroyed) return;
      handle(editor, hasDetail ? (detail as Detail) : {});
    };
    window.addEventListener(name, listener);
    return () => window.removeEventListener(name, listener);
  });
  return () => listeners.forEach((remove) => remove());
}
