// Names the review marks and records share.
export const SUGGESTION_MARK = "suggestedEditMark";
// The author of the user's own suggestions, and of comments and replies that name none.
export const SUGGESTION_AUTHOR = "You";
export const COMMENT_AUTHOR = "Author";

const BASE36 = "0123456789abcdefghijklmnopqrstuvwxyz";

// The kind, "-", the time in milliseconds, "-" and six random base-36 characters.
export function newId(kind: "comment" | "reply" | "edit", now: number = Date.now()): string {
  const tail = Array.from({ length: 6 }, () => BASE36[Math.floor(Math.random() * 36)]).join("");
  return `${kind}-${now}-${tail}`;
}
