import type { Editor } from "@tiptap/core";
import { useDocumentStore } from "../../documents";
import { CommentsSidebar } from "./CommentsSidebar";
import { SuggestedEditsPanel } from "./SuggestedEditsPanel";
import { TrackChangesPanel } from "./TrackChangesPanel";

// The review panels and the comments sidebar at the right of the editor, each while its flag is on.
export function ReviewPanels({ editor, tabId }: { editor: Editor | null; tabId: string }) {
  const showSuggestions = useDocumentStore((state) => state.showSuggestingPanel);
  const showComments = useDocumentStore((state) => state.showCommentsSidebar);
  const suggesting = useDocumentStore((state) => state.tabs.find((tab) => tab.id === tabId)?.suggestingMode === true);
  if (!editor) return null;
  return (
    <>
      {showSuggestions && <SuggestedEditsPanel editor={editor} />}
      {suggesting && <TrackChangesPanel editor={editor} tabId={tabId} />}
      {showComments && <CommentsSidebar editor={editor} tabId={tabId} />}
    </>
  );
}
