import { lazy, Suspense, useCallback, useEffect, useMemo, useRef, useState } from "react";
import { useShallow } from "zustand/react/shallow";
import { useApiBridge } from "../automation";
import { useDocumentStore } from "../documents";
import { useMacroStore } from "../macros";
import { FileTree } from "../panels/FileTree";
import { Onboarding } from "../panels/Onboarding";
import { OutlinePanel } from "../panels/OutlinePanel";
import { QuickOpen } from "../panels/QuickOpen";
import { StatusBar } from "../panels/StatusBar";
import { TabStrip } from "../panels/TabStrip";
import { onCloseRequested, pickFolder, startDragging, toggleMaximizeWindow } from "../platform";
import { IconSet } from "../theme/icons";
import {
  confirmDiscard,
  dirtyTabs,
  dirtyTabsUnder,
  messageOf,
  settlePendingTexts,
  useWorkspaceStore,
  type FileTab,
  type RecentFileEntry,
} from "../workspace";
import { EditorHandles } from "./editorHandles";
import { landingWanted, ONBOARDED_KEY } from "./landing";
import { EDITORS, editorKindOf, preloadEditors } from "./editors";
import { activeEditorOf, useMacroCapture } from "./macroCapture";
import { exportTabToPdf } from "./exportPdf";
import { openFindInFiles, openFindResult } from "./findInFiles";
import { MoreMenu, type MenuItem } from "./MoreMenu";
import { MacroPanel, SessionsPanel } from "./panels";
import { useShortcuts } from "./shortcuts";
import { WindowControls } from "./WindowControls";

const FindInFilesPanel = lazy(() => import("../panels/FindInFilesPanel").then((module) => ({ default: module.FindInFilesPanel })));

const FileSearchIcon = IconSet["file-search"];

export const FOLDER_DIALOG_TITLE = "Open Tindravel workspace folder";

const workspace = () => useWorkspaceStore.getState();

// The tabs with every text its editor still holds written out, so that the dirty flags are exact.
const currentTabs = async () => {
  await settlePendingTexts();
  return workspace().tabs;
};

const settledTabTexts = async () => (await currentTabs()).map((tab) => ({ path: tab.path, content: tab.content }));

// Actions the views start are not awaited; their failures show in the error strip.
const run = (action: Promise<unknown>) => {
  action.catch((error: unknown) => workspace().setError(messageOf(error)));
};

async function openWorkspaceAsking(path: string) {
  if (await confirmDiscard(dirtyTabs(await currentTabs()))) await workspace().openWorkspace(path);
}

async function openFolder() {
  try {
    const path = await pickFolder(FOLDER_DIALOG_TITLE);
    if (path) await openWorkspaceAsking(path);
  } catch (error) {
    console.error("Open folder unavailable:", error);
  }
}

async function closeTabAsking(tab: FileTab) {
  if (await confirmDiscard(dirtyTabs((await currentTabs()).filter((open) => open.id === tab.id)))) workspace().closeTab(tab.id);
}

async function deleteAsking(path: string) {
  if (await confirmDiscard(dirtyTabsUnder(await currentTabs(), path))) await workspace().deleteEntry(path);
}

// Stable, so the tree of a large workspace is not drawn again for changes elsewhere.
const TREE_ACTIONS = {
  onOpenFile: (path: string) => run(workspace().openFile(path)),
  onCreateFile: (folder: string, name: string) => run(workspace().createFile(folder, name)),
  onCreateFolder: (folder: string, name: string) => run(workspace().createFolder(folder, name)),
  onRename: (path: string, name: string) => run(workspace().renameEntry(path, name)),
  onMove: (path: string, target: string) => run(workspace().moveEntry(path, target)),
  onDelete: (path: string) => run(deleteAsking(path)),
};

// `landing`: whether the first view is the landing page; decided by the caller, so that the view
// drawn at build time comes from this same component.
export function AppShell({ landing }: { landing?: boolean }) {
  const [showLanding, setShowLanding] = useState(() => landing ?? landingWanted());
  const [menuOpen, setMenuOpen] = useState(false);
  const [sessionsOpen, setSessionsOpen] = useState(false);
  const overlayOpenRef = useRef(false);
  overlayOpenRef.current = menuOpen || sessionsOpen;
  const menuButton = useRef<HTMLButtonElement>(null);
  const handles = useRef(new EditorHandles()).current;
  const macroPanelOpen = useMacroStore((s) => s.panelOpen);

  const state = useWorkspaceStore(
    useShallow((s) => ({
      rootPath: s.rootPath,
      tree: s.tree,
      tabs: s.tabs,
      activeTabId: s.activeTabId,
      error: s.error,
      focusMode: s.focusMode,
      initialized: s.initialized,
      loading: s.loading,
      quickOpenOpen: s.quickOpenOpen,
      quickOpenQuery: s.quickOpenQuery,
      findInFilesOpen: s.findInFilesOpen,
    })),
  );
  const activeTab = state.tabs.find((tab) => tab.id === state.activeTabId) ?? null;
  const activeKind = activeTab ? editorKindOf(activeTab) : null;
  const docEntry = useDocumentStore((s) => s.tabs.find((tab) => tab.id === state.activeTabId) ?? null);
  const docMode = docEntry?.docMode === "doc" ? "doc" : "note";
  useMacroCapture(handles, state.activeTabId);

  useApiBridge();

  // Start once: the stores load side by side.
  const started = useRef(false);
  useEffect(() => {
    if (started.current) return;
    started.current = true;
    void workspace().initialize();
    void useDocumentStore.getState().init({ restoreTabs: false });
  }, []);

  useEffect(() => {
    useDocumentStore.setState({ activeTabId: state.activeTabId });
  }, [state.activeTabId]);

  // Unsaved edits are not dropped without a word when the window closes.
  useEffect(() => onCloseRequested(async () => confirmDiscard(dirtyTabs(await currentTabs()))), []);

  const shortcutContext = useMemo(
    () => ({
      handles,
      overlayOpen: () =>
        overlayOpenRef.current || workspace().quickOpenOpen || workspace().findInFilesOpen || useMacroStore.getState().panelOpen,
      saveActiveTab: () => run(workspace().saveActiveTab()),
    }),
    [handles],
  );
  useShortcuts(shortcutContext);

  const leaveLanding = () => {
    try {
      window.localStorage.setItem(ONBOARDED_KEY, "1");
    } catch {
      // Without storage the landing page simply shows again next time.
    }
    setShowLanding(false);
    preloadEditors();
  };

  const onStart = (kind: "new-entry" | "import") => {
    leaveLanding();
    if (kind === "new-entry" && workspace().rootPath !== null) run(workspace().createUntitledNote());
    else void openFolder();
  };

  const onOpenRecent = (entry: RecentFileEntry) => {
    leaveLanding();
    (async () => {
      await openWorkspaceAsking(entry.root);
      if (entry.path !== entry.root) await workspace().openFile(entry.path);
    })().catch((error) => console.error("Open recent unavailable:", error));
  };

  const closeMenu = useCallback((restoreFocus: boolean) => {
    setMenuOpen(false);
    if (restoreFocus) menuButton.current?.focus();
  }, []);

  const activeHandle = () => (activeTab ? handles.get(activeTab.id) : undefined);
  const setLayout = (mode: "note" | "doc") => {
    if (!activeTab) return;
    if (mode === "note") {
      useDocumentStore.getState().updateDocSettings(activeTab.id, { docMode: "note" });
      return;
    }
    const { settings } = useDocumentStore.getState();
    useDocumentStore.getState().updateDocSettings(activeTab.id, {
      docMode: "doc",
      pageSize: settings.defaultPageSize,
      marginTop: settings.defaultMarginTop,
      marginBottom: settings.defaultMarginBottom,
      marginLeft: settings.defaultMarginLeft,
      marginRight: settings.defaultMarginRight,
    });
  };

  const menuGroups: MenuItem[][] = [
    [
      {
        label: "Find / replace",
        shortcut: "Ctrl F",
        disabled: activeTab === null,
        run: () => {
          if (activeKind === "rich") useDocumentStore.getState().toggleFindReplace();
          else workspace().setFindReplaceOpen(!workspace().findReplaceOpen);
        },
      },
      { label: "Quick open", shortcut: "Ctrl P", disabled: state.rootPath === null, run: () => workspace().setQuickOpenOpen(true) },
    ],
    [
      { label: "Undo", shortcut: "Ctrl Z", disabled: activeTab === null, run: () => activeHandle()?.undo() },
      { label: "Redo", shortcut: "Ctrl Y", disabled: activeTab === null, run: () => activeHandle()?.redo() },
    ],
    [
      { label: "Save all", disabled: !state.tabs.some((tab) => tab.dirty), run: () => run(workspace().saveAllTabs()) },
      { label: "Refresh tree", disabled: state.rootPath === null, run: () => run(workspace().refreshTree()) },
    ],
    [
      {
        label: "Export PDF",
        disabled: activeKind !== "rich" || docEntry === null,
        run: () => docEntry && exportTabToPdf(docEntry, activeHandle()?.getEditor() ?? null),
      },
    ],
  ];

  const onHeaderPress = (event: React.MouseEvent) => {
    if (event.button !== 0 || (event.target as Element).closest("button, input, a, [role=button]")) return;
    (event.detail === 2 ? toggleMaximizeWindow() : startDragging()).catch(() => undefined);
  };

  const editorArea = () => {
    if (!state.initialized || state.loading) {
      return <p className="m-auto text-[14px] text-tv-text-muted">Loading local workspace…</p>;
    }
    if (state.rootPath === null) {
      return (
        <div className="m-auto max-w-[560px] rounded-2xl border border-tv-border bg-tv-surface p-8">
          <div className="tl-shelf-head">Editor-first workspace</div>
          <h2 className="editor-wordmark mb-3 mt-2 text-3xl text-tv-text">Notes, documents, markdown, and code in one local workspace.</h2>
          <p className="mb-6 text-[14px] leading-relaxed text-tv-text-secondary">
            Tindravel keeps everything on your disk — private by default. Open a folder to get file tabs, quick open, outline, and
            multi-document editing, no cloud required.
          </p>
          <button type="button" className="editor-btn editor-btn--primary" onClick={() => void openFolder()}>
            Choose workspace folder
          </button>
        </div>
      );
    }
    if (state.tabs.length === 0) {
      return (
        <div className="m-auto flex flex-col items-center gap-4">
          <p className="m-0 text-[14px] text-tv-text-secondary">Open a file from the tree or create a new note.</p>
          <div className="flex gap-2">
            <button type="button" className="editor-btn editor-btn--primary" onClick={() => run(workspace().createUntitledNote())}>
              Create note
            </button>
            <button type="button" className="editor-btn" onClick={() => workspace().setQuickOpenOpen(true)}>
              Quick open
            </button>
          </div>
        </div>
      );
    }
    const RichEditor = EDITORS.rich;
    const CodeEditor = EDITORS.code;
    return (
      <div className="flex min-h-0 min-w-0 flex-1">
        <div className="relative min-h-0 min-w-0 flex-1">
          {state.tabs
            .filter((tab) => editorKindOf(tab) === "code")
            .map((tab) => (
              <div key={tab.editorKey} className="absolute inset-0" hidden={tab.id !== state.activeTabId}>
                <CodeEditor tab={tab} active={tab.id === state.activeTabId} onHandle={handles.slot(tab.id)} />
              </div>
            ))}
          {activeTab && activeKind === "rich" && (
            <div className="absolute inset-0">
              <RichEditor key={activeTab.editorKey} tab={activeTab} active onHandle={handles.slot(activeTab.id)} />
            </div>
          )}
        </div>
        {!state.focusMode && (
          <OutlinePanel
            items={activeTab?.outline ?? []}
            onSelect={(position) => {
              activeHandle()?.setCaret(position);
              activeHandle()?.focus();
            }}
          />
        )}
      </div>
    );
  };

  if (showLanding) return <Onboarding onStart={onStart} onOpenRecent={onOpenRecent} />;

  return (
    <div
      className={`flex h-full flex-col${state.focusMode ? " is-focus-mode" : ""}`}
      data-focus-mode={state.focusMode ? "on" : "off"}
    >
      <header className="editor-header tl-window-drag flex flex-none items-center gap-3 px-4 py-[10px]" onMouseDown={onHeaderPress}>
        <div className="mr-2 flex flex-col leading-none">
          <span className="font-mono text-[9px] uppercase tracking-[0.28em] text-tv-text-muted">Tindravel</span>
          <span className="editor-wordmark editor-brand-book mt-1 text-tv-text">A commonplace book</span>
        </div>
        <button type="button" className="editor-btn" onClick={() => void openFolder()}>
          Open folder
        </button>
        <button type="button" className="editor-btn" disabled={state.rootPath === null} onClick={() => run(workspace().createUntitledNote())}>
          New note
        </button>
        {activeKind === "rich" && (
          <>
            <span className="editor-divider" />
            <div className="editor-segment" role="group" aria-label="Layout mode">
              <button type="button" title="Freeform note layout" className={docMode === "note" ? "is-active" : ""} aria-pressed={docMode === "note"} onClick={() => setLayout("note")}>
                Note
              </button>
              <button type="button" title="Page-aware document layout" className={docMode === "doc" ? "is-active" : ""} aria-pressed={docMode === "doc"} onClick={() => setLayout("doc")}>
                Document
              </button>
            </div>
          </>
        )}
        <div className="flex-1" />
        {state.rootPath !== null && (
          <span className="editor-header-path max-w-[280px] truncate font-mono text-[11px] text-tv-text-muted" title={state.rootPath}>
            {state.rootPath}
          </span>
        )}
        <button type="button" className="editor-btn editor-btn--primary" disabled={activeTab === null} onClick={() => run(workspace().saveActiveTab())}>
          Save
        </button>
        <button
          type="button"
          className={`editor-btn editor-btn--icon${macroPanelOpen ? " is-active" : ""}`}
          aria-label="Macros"
          title="Macros (Ctrl+Shift+M)"
          onClick={() => useMacroStore.getState().setPanelOpen(true)}
        >
          <IconSet.repeat />
        </button>
        <button
          type="button"
          className="editor-btn editor-btn--icon"
          aria-label="Sessions"
          title="Sessions"
          disabled={state.rootPath === null || state.loading}
          onClick={() => setSessionsOpen(true)}
        >
          <IconSet.layers />
        </button>
        <button
          type="button"
          className="editor-btn editor-btn--icon"
          aria-label="Find in files"
          title="Find in files (Ctrl+Shift+F)"
          disabled={state.rootPath === null}
          onClick={openFindInFiles}
        >
          <FileSearchIcon />
        </button>
        <button
          type="button"
          className={`editor-btn editor-btn--icon${state.focusMode ? " is-active" : ""}`}
          aria-label="Focus mode"
          title="Focus mode (F11)"
          aria-pressed={state.focusMode}
          onClick={() => workspace().toggleFocusMode()}
        >
          <IconSet.focus />
        </button>
        <div className="relative">
          <button
            ref={menuButton}
            type="button"
            className={`editor-btn editor-btn--icon${menuOpen ? " is-active" : ""}`}
            aria-label="More actions"
            title="More actions"
            aria-haspopup="menu"
            aria-expanded={menuOpen}
            onClick={() => setMenuOpen((open) => !open)}
          >
            ⋯
          </button>
          {menuOpen && <MoreMenu groups={menuGroups} onClose={closeMenu} />}
        </div>
        <WindowControls />
      </header>
      {state.error !== null && (
        <div role="alert" className="flex flex-none items-center gap-3 border-b border-tv-border bg-[#3a1f14] px-4 py-2 text-[13px] text-[#f3c2a8]">
          <span className="min-w-0 flex-1 select-text">{state.error}</span>
          <button type="button" className="border-0 bg-transparent text-inherit" aria-label="Dismiss" onClick={() => workspace().setError(null)}>
            ✕
          </button>
        </div>
      )}
      <div className="flex min-h-0 flex-1">
        <div className={state.focusMode ? "tl-focus-hidden" : "flex"}>
          <FileTree tree={state.tree} rootPath={state.rootPath} activePath={activeTab?.path ?? null} {...TREE_ACTIONS} />
        </div>
        <main className="flex min-h-0 min-w-0 flex-1 flex-col">
          <TabStrip
            tabs={state.tabs}
            activeTabId={state.activeTabId}
            onSelect={(id) => workspace().setActiveTab(id)}
            onClose={(id) => {
              const tab = workspace().tabs.find((open) => open.id === id);
              if (tab) void closeTabAsking(tab);
            }}
          />
          <div className="flex min-h-0 flex-1">{editorArea()}</div>
        </main>
      </div>
      {state.rootPath !== null && activeTab !== null && <StatusBar />}
      {state.quickOpenOpen && (
        <QuickOpen
          tree={state.tree}
          rootPath={state.rootPath}
          query={state.quickOpenQuery}
          onQueryChange={(query) => workspace().setQuickOpenQuery(query)}
          onOpen={(path) => run(workspace().openFile(path))}
          onClose={() => {
            workspace().setQuickOpenOpen(false);
            workspace().setQuickOpenQuery("");
          }}
        />
      )}
      {sessionsOpen && <SessionsPanel onClose={() => setSessionsOpen(false)} run={run} />}
      {macroPanelOpen && <MacroPanel onClose={() => useMacroStore.getState().setPanelOpen(false)} getActiveEditor={() => activeEditorOf(handles, state.activeTabId)} />}
      {state.findInFilesOpen && (
        <Suspense fallback={<p className="fixed inset-x-0 top-[10vh] z-50 text-center text-[13px] text-tv-text-muted">Loading…</p>}>
          <FindInFilesPanel
            rootPath={state.rootPath}
            tree={state.tree}
            openTabs={settledTabTexts}
            onClose={() => workspace().setFindInFilesOpen(false)}
            onOpenResult={(path, query, index, options) => run(openFindResult(handles, path, query, index, options))}
          />
        </Suspense>
      )}
    </div>
  );
}
