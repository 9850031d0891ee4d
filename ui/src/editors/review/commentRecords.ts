import type { Editor } from "@tiptap/core";
import { useEffect } from "react";
import { useDocumentStore } from "../../documents";
import { commentsFromMarks } from "./reviewLists";

// Comments live in their marks: each time the tab's record appears in the document store (the
// tab is shown again, or opened anew), its comment records are read back from the marks; what a
// record it came with holds besides (resolved, replies) stays.
export function useCommentRecords(editor: Editor | null, tabId: string) {
  useEffect(() => {
    if (!editor) return;
    const store = useDocumentStore;
    const present = () => store.getState().tabs.some((tab) => tab.id === tabId);
    const fill = () => {
      if (editor.isDestroyed) return;
      const marked = commentsFromMarks(editor.state.doc);
      store.setState((state) => ({
        tabs: state.tabs.map((tab) => {
          if (tab.id !== tabId) return tab;
          const comments = marked.map((comment) => ({ ...comment, ...tab.comments?.find((known) => known.id === comment.id) }));
          return { ...tab, comments };
        }),
      }));
    };
    let shown = present();
    if (shown) fill();
    return store.subscribe(() => {
      const appeared = !shown && present();
      shown = present();
      if (appeared) fill();
    });
  }, [editor, tabId]);
}
