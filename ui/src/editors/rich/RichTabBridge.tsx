import { useEffect, useMemo, useRef, useState } from "react";
import { isRichDocumentPath, useDocumentStore, type AppSettings, type DocumentTab, type KeptTab } from "../../documents";
import { changedMembers, membersOf, membersOfFile, withMembers, type FileMembers } from "../../documents/fileMembers";
import { parseJsonObject } from "../../support/json";
import { useWorkspaceStore, type FileTab } from "../../workspace";
import { chooseFormat, chooseLayout, type Layout } from "../convert/contentFormat";
import type { EditorHandle } from "../editorHandle";
import { RichEditor } from "./RichEditor";
import { followWorkspaceTabs, keepRecord, keptLayout, takeKeptRecord } from "./tabRecords";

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

// The record a tab's editor opens with, and the page and typography values its file opened with:
// those kept from its last showing, else the settings' values with a rich document file's own
// values over them.
export function openingRecord(tab: FileTab, layout: Layout, settings: AppSettings): KeptTab {
  const kept = takeKeptRecord(tab.path);
  if (kept) return { record: { ...kept.record, content: tab.content, savedContent: tab.content }, opened: kept.opened };
  const fresh = mirrorTabOf(tab, layout, settings);
  const file = isRichDocumentPath(tab.path) ? parseJsonObject(tab.content) : null;
  const record = file ? { ...fresh, ...membersOfFile(file) } : fresh;
  return { record, opened: membersOf(record) };
}

// Joins a workspace file tab and the rich editor: while shown, the tab is mirrored into the
// document store, and the mirror's text goes back to the file tab.
export function RichTabBridge({ tab, onHandle }: RichTabBridgeProps) {
  // Format and layout are decided once, when the tab's editor opens; a tab shown before opens in
  // the layout it had, so its view is not laid out in another one first.
  const [opening] = useState(() => ({
    format: chooseFormat(tab.kind, tab.content),
    layout: keptLayout(tab.path) ?? chooseLayout(tab.content),
    richDocument: isRichDocumentPath(tab.path),
  }));
  const [ready, setReady] = useState(false);
  const lastForwarded = useRef(tab.content);
  // The tab as it is now: its id and path follow its file when that is renamed or moved, and the
  // editor stays.
  const current = useRef(tab);
  current.current = tab;
  // The page and typography values the editor opened with: a rich document file is written with
  // those changed since, and its other members as they were.
  const openedMembers = useRef<FileMembers>({});
  const changes = useDocumentStore((state) => {
    const record = state.tabs.find((entry) => entry.id === tab.id);
    return record ? JSON.stringify(changedMembers(openedMembers.current, membersOf(record))) : "{}";
  });
  const reviseFile = useMemo(() => {
    if (!opening.richDocument) return undefined;
    const changed = JSON.parse(changes) as FileMembers;
    return (file: Record<string, unknown>) => withMembers(file, changed);
  }, [changes, opening.richDocument]);

  useEffect(() => {
    if (!ready) return;
    const store = useDocumentStore;
    followWorkspaceTabs();
    const existing = store.getState().tabs.find((entry) => entry.id === current.current.id);
    if (existing) {
      openedMembers.current = membersOf(existing);
    } else {
      const { record, opened: openedWith } = openingRecord(current.current, opening.layout, store.getState().settings);
      openedMembers.current = openedWith;
      store.setState((state) => ({ tabs: [...state.tabs, record] }));
    }
    const stop = store.subscribe((state) => {
      const mirror = state.tabs.find((entry) => entry.id === current.current.id);
      if (!mirror || mirror.content === lastForwarded.current) return;
      lastForwarded.current = mirror.content;
      useWorkspaceStore.getState().updateTabContent(current.current.id, mirror.content);
    });
    return () => {
      // The editor's last edits go to the file tab on their own as it goes.
      stop();
      const id = current.current.id;
      const record = store.getState().tabs.find((entry) => entry.id === id);
      if (record) keepRecord(record, openedMembers.current);
      store.setState((state) => ({ tabs: state.tabs.filter((entry) => entry.id !== id) }));
    };
  }, [ready, opening.layout]);

  return (
    <RichEditor
      tabId={tab.id}
      content={tab.content}
      contentFormat={opening.format}
      initialLayout={opening.layout}
      reviseFile={reviseFile}
      onReady={() => setReady(true)}
      onHandle={onHandle}
    />
  );
}
