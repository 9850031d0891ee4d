import type { Editor } from "@tiptap/core";
import { useEffect } from "react";
import { useDocumentStore } from "../../documents";

// The editor records suggested edits while its tab's suggesting mode is on.
export function useSuggestingMode(editor: Editor | null, tabId: string) {
  const on = useDocumentStore((state) => state.tabs.find((tab) => tab.id === tabId)?.suggestingMode === true);
  useEffect(() => {
    if (editor && !editor.isDestroyed) editor.commands.setSuggesting(on);
  }, [editor, on]);
}
