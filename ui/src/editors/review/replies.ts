import { isPlainObject } from "../../support/json";
import { COMMENT_AUTHOR } from "./names";

// An answer to a comment, kept in the comment's mark beside the comment's own text (a type, so
// it fits the store's open-ended records).
export type Reply = {
  id: string;
  text: string;
  author: string;
  createdAt?: number;
};

// The well-formed replies of a value read from a file or pasted HTML; anything else is dropped,
// so a card only ever shows text.
export function readReplies(value: unknown): Reply[] {
  if (!Array.isArray(value)) return [];
  return value.flatMap((item): Reply[] => {
    if (!isPlainObject(item) || typeof item.id !== "string" || typeof item.text !== "string") return [];
    const author = typeof item.author === "string" && item.author !== "" ? item.author : COMMENT_AUTHOR;
    const createdAt = typeof item.createdAt === "number" && Number.isFinite(item.createdAt) ? { createdAt: item.createdAt } : {};
    return [{ id: item.id, text: item.text, author, ...createdAt }];
  });
}

// The replies of an HTML attribute's JSON text; none when it is missing or not JSON.
export function repliesFromJson(text: string | null): Reply[] {
  if (text === null) return [];
  try {
    return readReplies(JSON.parse(text));
  } catch {
    return [];
  }
}
