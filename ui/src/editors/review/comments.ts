import type { Editor } from "@tiptap/core";
import { useDocumentStore } from "../../documents";
import { markedPieces } from "./pieces";

const BASE36 = "0123456789abcdefghijklmnopqrstuvwxyz";

// "comment-", the time in milliseconds, "-" and six random base-36 characters.
export function newCommentId(now: number, random: () => number = Math.random): string {
  const tail = Array.from({ length: 6 }, () => BASE36[Math.floor(random() * 36)]).join("");
  return `comment-${now}-${tail}`;
}

// Asks for a text and comments the selection with it; a cancelled or blank answer changes nothing.
export function addCommentToSelection(editor: Editor, tabId: string, ask: (question: string) => string | null = (q) => window.prompt(q)) {
  const { from, to, empty } = editor.state.selection;
  if (empty) return;
  const text = ask("Add a comment:")?.trim();
  if (!text || editor.isDestroyed) return;
  const createdAt = Date.now();
  const id = newCommentId(createdAt);
  const author = "Author";
  editor.chain().focus().setCommentMark(id, { text, author, createdAt }).run();
  const store = useDocumentStore.getState();
  store.addComment(tabId, { id, text, author, createdAt, resolved: false, range: { from, to } });
  store.setFocusedCommentId(id);
}

// The caret goes to the start of the comment's first text, brought into view.
export function scrollToComment(editor: Editor, commentId: string) {
  const [first] = markedPieces(editor.state.doc, "commentMark", "commentId", commentId);
  if (first) editor.chain().setTextSelection(first.from).scrollIntoView().run();
}
