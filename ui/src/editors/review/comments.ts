import type { Editor } from "@tiptap/core";
import { useDocumentStore } from "../../documents";
import { COMMENT_AUTHOR, newId } from "./names";
import { markedPieces } from "./pieces";
import { readReplies } from "./replies";
import type { CommentRecord } from "./reviewLists";


// Asks for a text and comments the selection with it; a cancelled or blank answer changes nothing.
export function addCommentToSelection(editor: Editor, tabId: string, ask: (question: string) => string | null = (q) => window.prompt(q)) {
  const { from, to, empty } = editor.state.selection;
  if (empty) return;
  const text = ask("Add a comment:")?.trim();
  if (!text || editor.isDestroyed) return;
  const createdAt = Date.now();
  const id = newId("comment", createdAt);
  editor.chain().focus().setCommentMark(id, { text, author: COMMENT_AUTHOR, createdAt }).run();
  const store = useDocumentStore.getState();
  store.addComment(tabId, { id, text, author: COMMENT_AUTHOR, createdAt, resolved: false, range: { from, to } });
  store.setFocusedCommentId(id);
}

// A reply goes into the comment's mark, where the file keeps it, and into the tab's record.
// Blank text, or a comment whose text is gone, changes nothing.
export function replyToComment(editor: Editor, tabId: string, commentId: string, text: string): boolean {
  const trimmed = text.trim();
  const [first] = markedPieces(editor.state.doc, "commentMark", "commentId", commentId);
  if (!trimmed || !first) return false;
  const createdAt = Date.now();
  const reply = { id: newId("reply", createdAt), text: trimmed, author: COMMENT_AUTHOR, createdAt };
  editor.commands.setCommentReplies(commentId, [...readReplies(first.mark.attrs.replies), reply]);
  useDocumentStore.getState().addCommentReply(tabId, commentId, reply);
  return true;
}

// Resolving flips the tab's record; a comment that came without one (pasted with its text) gets it first.
export function toggleResolved(tabId: string, comment: CommentRecord) {
  const store = useDocumentStore.getState();
  const known = store.tabs.find((tab) => tab.id === tabId)?.comments?.some((record) => record.id === comment.id);
  if (!known) store.addComment(tabId, comment);
  store.resolveComment(tabId, comment.id);
}

// The caret goes to the start of the comment's first text, brought into view.
export function scrollToComment(editor: Editor, commentId: string) {
  const [first] = markedPieces(editor.state.doc, "commentMark", "commentId", commentId);
  if (first) editor.chain().setTextSelection(first.from).scrollIntoView().run();
}
