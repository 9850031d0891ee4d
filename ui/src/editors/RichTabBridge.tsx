import { useEffect, useRef, useState } from "react";
import { useDocumentStore, type AppSettings, type DocumentTab } from "../documents";
import { useWorkspaceStore, writePendingText, type FileTab } from "../workspace";
import { chooseFormat, chooseLayout, type Layout } from "./contentFormat";
import type { EditorHandle } from "./editorHandle";
import { commentsFromMarks } from "./review/reviewLists";
import { RichEditor } from "./RichEditor";

export interface RichTabBridgeProps {
  tab: FileTab;
  onHandle?(handle: EditorHandle | null): void;
}

export function mirrorTabOf(tab: FileTab, layout: Layout, settings: AppSettings): DocumentTab {
  return {
    id: tab.id,
    title: tab.name,
    filePath: tab.path,
    content: tab.content,
    savedContent: tab.content,
    language: "tindravel",
    viewMode: "edit",
    cursorLine: 1,
    cursorCol: 1,
    docMode: layout,
    documentLanguage: settings.spellCheckLanguage || "en-US",
    textDirection: "ltr",
    noteFontFamily: settings.noteFontFamily,
    noteFontSize: settings.noteFontSize,
    lineHeight: settings.lineHeight,
    paragraphSpacing: settings.paragraphSpacing,
    pageWidth: settings.pageWidth,
    pagePaddingX: settings.pagePaddingX,
    pagePaddingY: settings.pagePaddingY,
    firstLineIndent: settings.firstLineIndent,
    ...(layout === "doc"
      ? {
          pageSize: settings.defaultPageSize,
          marginTop: settings.defaultMarginTop,
          marginBottom: settings.defaultMarginBottom,
          marginLeft: settings.defaultMarginLeft,
          marginRight: settings.defaultMarginRight,
        }
      : {}),
  };
}

// Joins a workspace file tab and the rich editor: while shown, the tab is mirrored into the
// document store, and the mirror's text goes back to the file tab.
export function RichTabBridge({ tab, onHandle }: RichTabBridgeProps) {
  // Format and layout are decided once, when the tab's editor opens.
  const [opening] = useState(() => ({ format: chooseFormat(tab.kind, tab.content), layout: chooseLayout(tab.content) }));
  const [ready, setReady] = useState(false);
  const lastForwarded = useRef(tab.content);
  const opened = useRef(tab);
  const shown = useRef<EditorHandle | null>(null);

  useEffect(() => {
    if (!ready) return;
    const id = opened.current.id;
    const store = useDocumentStore;
    if (!store.getState().tabs.some((entry) => entry.id === id)) {
      // Comments live in their marks; the mirror's records are read back from them.
      const doc = shown.current?.getEditor()?.state.doc;
      const comments = doc ? commentsFromMarks(doc) : [];
      store.setState((state) => ({ tabs: [...state.tabs, { ...mirrorTabOf(opened.current, opening.layout, state.settings), comments }] }));
    }
    const stop = store.subscribe((state) => {
      const mirror = state.tabs.find((entry) => entry.id === id);
      if (!mirror || mirror.content === lastForwarded.current) return;
      lastForwarded.current = mirror.content;
      useWorkspaceStore.getState().updateTabContent(id, mirror.content);
    });
    return () => {
      // The editor's last edits reach the file tab before the forwarding stops.
      writePendingText(id);
      stop();
      store.setState((state) => ({ tabs: state.tabs.filter((entry) => entry.id !== id) }));
    };
  }, [ready, opening.layout]);

  return (
    <RichEditor
      tabId={tab.id}
      content={tab.content}
      contentFormat={opening.format}
      initialLayout={opening.layout}
      onReady={() => setReady(true)}
      onHandle={(handle) => {
        shown.current = handle;
        onHandle?.(handle);
      }}
    />
  );
}
