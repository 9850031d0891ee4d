import type { Editor } from "@tiptap/core";
import { insertPlainText, replaceTextRange } from "./plainText";
import { addCommentToSelection, scrollToComment } from "../review/comments";

type Detail = Record<string, unknown>;

const text = (detail: Detail, key: string) => (typeof detail[key] === "string" ? (detail[key] as string) : null);

// Window events through which other parts of the page act on the rich editor.
const HANDLERS: Record<string, (editor: Editor, detail: Detail, tabId: string) => void> = {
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
  "tindravel:add-comment": (editor, _detail, tabId) => addCommentToSelection(editor, tabId),
  "tindravel:remove-comment-mark": (editor, detail) => {
    const id = text(detail, "commentId");
    if (id) editor.commands.unsetCommentMark(id);
  },
  "tindravel:scroll-to-comment": (editor, detail) => {
    const id = text(detail, "commentId");
    if (id) scrollToComment(editor, id);
  },
};

export const RICH_EDITOR_EVENTS = Object.keys(HANDLERS);

// Events that carry nothing; the others are dropped without an object detail.
const BARE_EVENTS = new Set(["tindravel:insert-toc", "tindravel:add-comment"]);

// `tabId` is the tab the editor shows.
export function listenToWindowEvents(editor: Editor, tabId: string): () => void {
  const listeners = Object.entries(HANDLERS).map(([name, handle]) => {
    const listener = (event: Event) => {
      const detail = (event as CustomEvent).detail;
      const hasDetail = typeof detail === "object" && detail !== null;
      if ((!hasDetail && !BARE_EVENTS.has(name)) || editor.isDestroyed) return;
      handle(editor, hasDetail ? (detail as Detail) : {}, tabId);
    };
    window.addEventListener(name, listener);
    return () => window.removeEventListener(name, listener);
  });
  return () => listeners.forEach((remove) => remove());
}
