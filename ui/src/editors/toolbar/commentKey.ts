import { Extension } from "@tiptap/core";

export const ADD_COMMENT_EVENT = "tindravel:add-comment";

export const addComment = () => window.dispatchEvent(new Event(ADD_COMMENT_EVENT));

// Ctrl+Alt+M adds a comment, as the toolbar's tool says.
export const CommentKey = Extension.create({
  name: "commentKey",
  addKeyboardShortcuts() {
    return {
      "Mod-Alt-m": () => {
        addComment();
        return true;
      },
    };
  },
});
