import type { Node as PMNode } from "@tiptap/pm/model";
import { COMMENT_AUTHOR, SUGGESTION_AUTHOR, SUGGESTION_MARK } from "./names";
import { markedPieces } from "./pieces";
import { readReplies, type Reply } from "./replies";

// One row of the suggestions panel: every piece of text that carries the id, joined.
export interface SuggestionEntry {
  editId: string;
  editType: string;
  editAuthor: string;
  text: string;
  from: number;
  to: number;
}

// One row of the track-changes panel: the first piece of text that carries the id.
export interface TrackedChange {
  id: string;
  type: "insert" | "delete";
  author: string;
  timestamp: number;
  contentPreview: string;
  from: number;
  to: number;
}

// A comment as its mark keeps it (a type, so it fits the store's open-ended records).
export type CommentRecord = {
  id: string;
  text: string;
  author: string;
  createdAt?: number;
  resolved: boolean;
  range: { from: number; to: number };
  replies?: Reply[];
};

// A comment found in the document: its record and the text it is on, in document order.
export interface MarkedComment {
  record: CommentRecord;
  quote: string;
}

const textOr = (value: unknown, fallback: string) => (typeof value === "string" && value !== "" ? value : fallback);

export function suggestionEntries(doc: PMNode): SuggestionEntry[] {
  const byId = new Map<string, SuggestionEntry>();
  for (const piece of markedPieces(doc, SUGGESTION_MARK, "editId")) {
    const editId = piece.mark.attrs.editId as string;
    const known = byId.get(editId);
    if (known) {
      known.text += piece.text;
      known.to = piece.to;
    } else {
      byId.set(editId, {
        editId,
        editType: textOr(piece.mark.attrs.editType, "insert"),
        editAuthor: textOr(piece.mark.attrs.editAuthor, SUGGESTION_AUTHOR),
        text: piece.text,
        from: piece.from,
        to: piece.to,
      });
    }
  }
  return [...byId.values()];
}

export function trackedChanges(doc: PMNode, timestamp: number): TrackedChange[] {
  const byId = new Map<string, TrackedChange>();
  for (const piece of markedPieces(doc, SUGGESTION_MARK, "editId")) {
    const id = piece.mark.attrs.editId as string;
    if (byId.has(id)) continue;
    byId.set(id, {
      id,
      type: piece.mark.attrs.editType === "delete" ? "delete" : "insert",
      author: textOr(piece.mark.attrs.editAuthor, SUGGESTION_AUTHOR),
      timestamp,
      contentPreview: piece.text,
      from: piece.from,
      to: piece.to,
    });
  }
  return [...byId.values()];
}

// The comments that the document's marks hold; marks without a text (older files) have none.
export function markedComments(doc: PMNode): MarkedComment[] {
  const byId = new Map<string, MarkedComment>();
  for (const piece of markedPieces(doc, "commentMark", "commentId")) {
    const id = piece.mark.attrs.commentId as string;
    const known = byId.get(id);
    if (known) {
      known.record.range.to = piece.to;
      known.quote += piece.text;
    } else if (typeof piece.mark.attrs.text === "string") {
      const { createdAt } = piece.mark.attrs;
      const replies = readReplies(piece.mark.attrs.replies);
      const record: CommentRecord = {
        id,
        text: piece.mark.attrs.text,
        author: textOr(piece.mark.attrs.author, COMMENT_AUTHOR),
        ...(typeof createdAt === "number" ? { createdAt } : {}),
        resolved: false,
        range: { from: piece.from, to: piece.to },
        ...(replies.length > 0 ? { replies } : {}),
      };
      byId.set(id, { record, quote: piece.text });
    }
  }
  return [...byId.values()];
}

export const commentsFromMarks = (doc: PMNode): CommentRecord[] => markedComments(doc).map((comment) => comment.record);

// The first `limit` characters, and "..." when there were more.
export function preview(text: string, limit: number): string {
  const characters = Array.from(text);
  return characters.length > limit ? `${characters.slice(0, limit).join("")}...` : text;
}

// Each author once, in the order first met.
export const authorsOf = <T>(items: T[], author: (item: T) => string): string[] => [...new Set(items.map(author))];

const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;

export function relativeTime(timestamp: number, now: number, locale?: string): string {
  const elapsed = now - timestamp;
  if (elapsed < MINUTE) return "Just now";
  if (elapsed < HOUR) return `${Math.floor(elapsed / MINUTE)}m ago`;
  if (elapsed < DAY) return `${Math.floor(elapsed / HOUR)}h ago`;
  return new Date(timestamp).toLocaleString(locale, { month: "short", day: "numeric", hour: "2-digit", minute: "2-digit" });
}
