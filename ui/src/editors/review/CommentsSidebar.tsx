import type { Editor } from "@tiptap/core";
import type { Transaction } from "@tiptap/pm/state";
import { useEffect, useRef, useState, type FormEvent, type KeyboardEvent, type MouseEvent } from "react";
import { useDocumentStore } from "../../documents";
import { IconSet } from "../../theme/icons";
import { replyToComment, toggleResolved } from "./comments";
import { changesMark } from "./markChanges";
import { BUTTON } from "./ResolveButtons";
import { markedComments, preview, relativeTime, type MarkedComment } from "./reviewLists";
import { useDocumentList } from "./useDocumentList";

// The cards follow only the edits that touch comment marks, not every keystroke.
const touchesComments = (transaction: Transaction) => changesMark(transaction, "commentMark");

// Relative times move on while the sidebar stays open.
function useMinuteClock(): number {
  const [now, setNow] = useState(Date.now);
  useEffect(() => {
    const timer = setInterval(() => setNow(Date.now()), 60_000);
    return () => clearInterval(timer);
  }, []);
  return now;
}

const when = (createdAt: number | undefined, now: number) =>
  createdAt === undefined ? null : <span className="ml-auto shrink-0 text-tv-text-muted">{relativeTime(createdAt, now)}</span>;

interface CardProps {
  editor: Editor;
  tabId: string;
  comment: MarkedComment;
  resolved: boolean;
  focused: boolean;
  now: number;
  refresh(): void;
}

function CommentCard({ editor, tabId, comment, resolved, focused, now, refresh }: CardProps) {
  const { record, quote } = comment;
  const card = useRef<HTMLElement>(null);
  const [replying, setReplying] = useState(false);
  const [draft, setDraft] = useState("");

  useEffect(() => {
    if (focused) card.current?.scrollIntoView?.({ block: "nearest" });
  }, [focused]);

  // A click on the card, not on one of its controls, shows the commented text.
  const show = (event: MouseEvent) => {
    if ((event.target as HTMLElement).closest("button, textarea")) return;
    useDocumentStore.getState().setFocusedCommentId(record.id);
    window.dispatchEvent(new CustomEvent("tindravel:scroll-to-comment", { detail: { commentId: record.id } }));
  };
  const send = (event?: FormEvent) => {
    event?.preventDefault();
    if (!replyToComment(editor, tabId, record.id, draft)) return;
    setDraft("");
    setReplying(false);
    refresh();
  };
  const keys = (event: KeyboardEvent) => {
    if (event.key === "Enter" && !event.shiftKey) send(event);
    else if (event.key === "Escape") setReplying(false);
  };
  const remove = () => {
    useDocumentStore.getState().deleteComment(tabId, record.id);
    refresh();
  };
  const Check = IconSet.check;

  const frame = `tl-comment-card mb-2 cursor-pointer rounded border bg-tv-surface p-2 ${focused ? "border-tv-accent ring-1 ring-tv-accent" : "border-tv-border"}`;
  if (resolved) {
    return (
      <article ref={card} className={`${frame} flex items-center gap-2 text-xs`} data-comment-card={record.id} aria-current={focused || undefined} onClick={show}>
        <Check size={12} className="shrink-0 text-green-600" />
        <span className="min-w-0 flex-1 truncate text-tv-text-muted">{preview(quote, 80)}</span>
        <button type="button" className={`${BUTTON} border border-tv-border`} onClick={() => toggleResolved(tabId, record)}>
          Reopen
        </button>
      </article>
    );
  }
  return (
    <article ref={card} className={frame} data-comment-card={record.id} aria-current={focused || undefined} onClick={show}>
      <blockquote className="mb-1.5 break-words border-l-2 border-yellow-400 pl-2 text-xs italic text-tv-text-muted">{preview(quote, 80)}</blockquote>
      <div className="mb-0.5 flex items-center gap-2 text-xs">
        <span className="font-semibold text-tv-text-secondary">{record.author}</span>
        {when(record.createdAt, now)}
      </div>
      <p className="tl-comment-text mb-2 whitespace-pre-wrap break-words text-sm">{record.text}</p>
      {record.replies && (
        <ul className="mb-2 border-l border-tv-border pl-2">
          {record.replies.map((reply) => (
            <li key={reply.id} className="tl-comment-reply mb-1.5">
              <div className="flex items-center gap-2 text-xs">
                <span className="font-semibold text-tv-text-secondary">{reply.author}</span>
                {when(reply.createdAt, now)}
              </div>
              <p className="whitespace-pre-wrap break-words text-sm">{reply.text}</p>
            </li>
          ))}
        </ul>
      )}
      {replying && (
        <form className="mb-2" onSubmit={send}>
          <textarea
            aria-label="Reply"
            autoFocus
            rows={2}
            className="mb-1 w-full resize-none rounded border border-tv-border bg-tv-bg p-1 text-sm text-tv-text"
            value={draft}
            onChange={(event) => setDraft(event.target.value)}
            onKeyDown={keys}
          />
          <div className="flex gap-1.5">
            <button type="submit" className={`${BUTTON} bg-tv-accent text-white`}>
              Send
            </button>
            <button type="button" className={`${BUTTON} border border-tv-border`} onClick={() => setReplying(false)}>
              Cancel
            </button>
          </div>
        </form>
      )}
      <div className="flex gap-1.5">
        <button type="button" className={`${BUTTON} border border-tv-border`} onClick={() => setReplying(true)}>
          Reply
        </button>
        <button type="button" className={`${BUTTON} bg-green-600 text-white`} onClick={() => toggleResolved(tabId, record)}>
          Resolve
        </button>
        <button type="button" className={`${BUTTON} bg-red-600 text-white`} onClick={remove}>
          Delete
        </button>
      </div>
    </article>
  );
}

// The tab's comments in document order of their text, beside the editor.
export function CommentsSidebar({ editor, tabId }: { editor: Editor; tabId: string }) {
  const [comments, refresh] = useDocumentList(editor, markedComments, touchesComments);
  const records = useDocumentStore((state) => state.tabs.find((tab) => tab.id === tabId)?.comments);
  const focusedId = useDocumentStore((state) => state.focusedCommentId);
  const now = useMinuteClock();
  const resolved = new Set(records?.filter((record) => record.resolved === true).map((record) => record.id));

  // Contained: typing beside the sidebar then leaves its cards out of layout and paint.
  return (
    <aside aria-label="Comments" className="tl-comments-sidebar flex [contain:strict] w-72 shrink-0 flex-col border-l border-tv-border bg-tv-bg-secondary text-tv-text">
      <div className="flex items-center gap-2 border-b border-tv-border px-3 py-2">
        <span className="text-sm font-semibold">Comments</span>
        <span className="rounded-full bg-tv-surface px-1.5 text-xs text-tv-text-muted">{comments.length}</span>
        <button type="button" className="ml-auto text-tv-text-muted hover:text-tv-text" aria-label="Close" onClick={() => useDocumentStore.getState().toggleCommentsSidebar()}>
          ×
        </button>
      </div>
      <div className="min-h-0 flex-1 overflow-auto p-3">
        {comments.length === 0 ? (
          <p className="text-xs text-tv-text-muted">No comments yet. Select text and choose Add Comment.</p>
        ) : (
          comments.map((comment) => (
            <CommentCard
              key={comment.record.id}
              editor={editor}
              tabId={tabId}
              comment={comment}
              resolved={resolved.has(comment.record.id)}
              focused={focusedId === comment.record.id}
              now={now}
              refresh={refresh}
            />
          ))
        )}
      </div>
    </aside>
  );
}
