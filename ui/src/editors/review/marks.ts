import { Mark, mergeAttributes, type Attribute, type CommandProps } from "@tiptap/core";
import { SUGGESTION_AUTHOR, SUGGESTION_MARK } from "./names";
import { markedPieces } from "./pieces";
import { readReplies, repliesFromJson, type Reply } from "./replies";
import { editAsIs } from "./suggesting";

// What a comment's mark carries beside its id, so the comment outlives the view that made it.
export interface CommentDetails {
  text?: string | null;
  author?: string | null;
  createdAt?: number | null;
}

declare module "@tiptap/core" {
  interface Commands<ReturnType> {
    commentMark: {
      setCommentMark: (commentId: string, details?: CommentDetails) => ReturnType;
      unsetCommentMark: (commentId: string) => ReturnType;
      setCommentReplies: (commentId: string, replies: Reply[]) => ReturnType;
    };
    suggestedEditMark: {
      setSuggestedInsert: (editId: string) => ReturnType;
      setSuggestedDelete: (editId: string) => ReturnType;
      unsetSuggestedEdit: (editId: string) => ReturnType;
      acceptSuggestedEdit: (editId: string) => ReturnType;
      rejectSuggestedEdit: (editId: string) => ReturnType;
    };
  }
}

// An HTML attribute read as given and written only when set.
const dataAttribute = (name: string, key: string, read: (value: string) => unknown = (value) => value): Attribute => ({
  default: null,
  parseHTML: (element) => {
    const value = element.getAttribute(name);
    return value === null ? null : read(value);
  },
  renderHTML: (attributes) => (attributes[key] === null || attributes[key] === undefined ? {} : { [name]: String(attributes[key]) }),
});

// A missing or empty attribute reads as the fallback.
const dataWithFallback = (name: string, key: string, fallback: string): Attribute => ({
  default: fallback,
  parseHTML: (element) => element.getAttribute(name) || fallback,
  renderHTML: (attributes) => ({ [name]: attributes[key] || fallback }),
});

const readTime = (value: string) => {
  const time = Number(value);
  return value.trim() !== "" && Number.isFinite(time) ? time : null;
};

// Replies go into HTML as one JSON attribute, written only when there are some.
const repliesAttribute: Attribute = {
  default: null,
  parseHTML: (element) => {
    const replies = repliesFromJson(element.getAttribute("data-comment-replies"));
    return replies.length > 0 ? replies : null;
  },
  renderHTML: (attributes) => {
    const replies = readReplies(attributes.replies);
    return replies.length > 0 ? { "data-comment-replies": JSON.stringify(replies) } : {};
  },
};

const COMMENT_STYLE = "background-color: rgba(250, 204, 21, 0.35); border-bottom: 2px solid rgb(250, 204, 21); cursor: pointer;";

export const CommentMark = Mark.create({
  name: "commentMark",

  addAttributes() {
    return {
      commentId: dataAttribute("data-comment-id", "commentId"),
      text: dataAttribute("data-comment-text", "text"),
      author: dataAttribute("data-comment-author", "author"),
      createdAt: dataAttribute("data-comment-created-at", "createdAt", readTime),
      replies: repliesAttribute,
    };
  },

  parseHTML() {
    return [{ tag: "span[data-comment-id]" }];
  },

  renderHTML({ HTMLAttributes }) {
    return ["span", mergeAttributes(HTMLAttributes, { class: "comment-highlight", style: COMMENT_STYLE }), 0];
  },

  addCommands() {
    return {
      // Every attribute is given, so an earlier comment's details never carry over to the new one.
      setCommentMark:
        (commentId, details = {}) =>
        ({ commands }) =>
          commands.setMark(this.name, {
            commentId,
            text: details.text ?? null,
            author: details.author ?? null,
            createdAt: details.createdAt ?? null,
            replies: null,
          }),
      unsetCommentMark:
        (commentId) =>
        ({ state, tr, dispatch }) => {
          const pieces = markedPieces(state.doc, this.name, "commentId", commentId);
          if (dispatch) pieces.forEach((piece) => tr.removeMark(piece.from, piece.to, piece.mark));
          return pieces.length > 0;
        },
      // Every piece of the comment gets the same list, so the file keeps it whole.
      setCommentReplies:
        (commentId, replies) =>
        ({ state, tr, dispatch }) => {
          const pieces = markedPieces(state.doc, this.name, "commentId", commentId);
          if (dispatch) {
            pieces.forEach((piece) => tr.addMark(piece.from, piece.to, piece.mark.type.create({ ...piece.mark.attrs, replies })));
          }
          return pieces.length > 0;
        },
    };
  },
});

type Outcome = "delete" | "keep";

export const SuggestedEditMark = Mark.create({
  name: SUGGESTION_MARK,

  addAttributes() {
    return {
      editId: dataAttribute("data-edit-id", "editId"),
      editType: dataWithFallback("data-edit-type", "editType", "insert"),
      editAuthor: dataWithFallback("data-edit-author", "editAuthor", SUGGESTION_AUTHOR),
    };
  },

  parseHTML() {
    return [{ tag: "span[data-edit-id]" }];
  },

  renderHTML({ mark, HTMLAttributes }) {
    return ["span", mergeAttributes(HTMLAttributes, { class: mark.attrs.editType === "delete" ? "suggested-delete" : "suggested-insert" }), 0];
  },

  addCommands() {
    // Pieces are found in document order and worked from the last, so earlier positions hold.
    // Nothing carrying the id is a failure, not a silent success.
    const resolve =
      (editId: string, outcome: (editType: unknown) => Outcome) =>
      ({ state, tr, dispatch }: CommandProps) => {
        const pieces = markedPieces(state.doc, this.name, "editId", editId);
        if (dispatch) {
          editAsIs(tr);
          for (const piece of [...pieces].reverse()) {
            if (outcome(piece.mark.attrs.editType) === "delete") tr.delete(piece.from, piece.to);
            else tr.removeMark(piece.from, piece.to, piece.mark);
          }
        }
        return pieces.length > 0;
      };
    return {
      setSuggestedInsert:
        (editId) =>
        ({ commands }) =>
          commands.setMark(this.name, { editId, editType: "insert", editAuthor: SUGGESTION_AUTHOR }),
      setSuggestedDelete:
        (editId) =>
        ({ commands }) =>
          commands.setMark(this.name, { editId, editType: "delete", editAuthor: SUGGESTION_AUTHOR }),
      unsetSuggestedEdit: (editId) => resolve(editId, () => "keep"),
      acceptSuggestedEdit: (editId) => resolve(editId, (editType) => (editType === "delete" ? "delete" : "keep")),
      rejectSuggestedEdit: (editId) => resolve(editId, (editType) => (editType === "insert" ? "delete" : "keep")),
    };
  },
});

export const reviewMarks = [CommentMark, SuggestedEditMark];
