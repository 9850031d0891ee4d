import { DiskBridge, normalizePath, settlePendingTexts, useWorkspaceStore, type WorkspaceState } from "../workspace";
import { flagParam, numberParam, optionalTextParam, paramsObject, requireStringParam, type ApiParams } from "./params";

export type ApiResult = Record<string, unknown>;

interface StoreHandle {
  getState(): WorkspaceState;
}

type Action = (params: ApiParams, store: StoreHandle) => ApiResult | Promise<ApiResult>;

const ok = (): ApiResult => ({ ok: true });

// A tab action aimed at a tab that is not open must not report success nor change anything.
function requireOpenTab(store: StoreHandle, id: string): string {
  if (!store.getState().tabs.some((tab) => tab.id === id)) throw new Error(`No open tab has the id: ${id}`);
  return id;
}

const openTabParam = (params: ApiParams, store: StoreHandle) => requireOpenTab(store, requireStringParam(params, "tabId"));

function snapshot(state: WorkspaceState): ApiResult {
  return {
    rootPath: state.rootPath,
    activeTabId: state.activeTabId,
    initialized: state.initialized,
    loading: state.loading,
    error: state.error,
    findReplaceOpen: state.findReplaceOpen,
    quickOpenOpen: state.quickOpenOpen,
    tabs: state.tabs.map((tab) => ({
      id: tab.id,
      name: tab.name,
      path: tab.path,
      kind: tab.kind,
      dirty: tab.dirty,
      caretPosition: tab.caretPosition,
      contentLength: tab.content.length,
    })),
  };
}

const actions = new Map<string, Action>([
  ["getState", (_, store) => snapshot(store.getState())],
  ["getTree", (_, store) => ({ tree: store.getState().tree })],
  [
    "getContent",
    (params, store) => {
      const { tabs, activeTabId } = store.getState();
      const id = typeof params.tabId === "string" ? params.tabId : activeTabId;
      const tab = tabs.find((open) => open.id === id);
      return { id: tab?.id ?? null, content: tab?.content ?? null };
    },
  ],
  [
    "openWorkspace",
    async (params, store) => {
      const path = requireStringParam(params, "path");
      // A folder that cannot be opened leaves the workspace the user has open alone.
      await DiskBridge.registerRoot(normalizePath(path));
      await store.getState().openWorkspace(path);
      const { error, rootPath } = store.getState();
      if (error !== null) throw new Error(error);
      return { ok: true, rootPath };
    },
  ],
  [
    "refreshTree",
    async (_, store) => {
      await store.getState().refreshTree();
      return ok();
    },
  ],
  [
    "openFile",
    async (params, store) => {
      await store.getState().openFile(requireStringParam(params, "path"));
      return { ok: true, activeTabId: store.getState().activeTabId };
    },
  ],
  [
    "createNote",
    async (_, store) => {
      if (store.getState().rootPath === null) throw new Error("No workspace is open");
      await store.getState().createUntitledNote();
      return { ok: true, activeTabId: store.getState().activeTabId };
    },
  ],
  [
    "createFile",
    async (params, store) => {
      const parentPath = requireStringParam(params, "parentPath");
      const name = requireStringParam(params, "name");
      await store.getState().createFile(parentPath, name, optionalTextParam(params, "template") ?? "");
      return ok();
    },
  ],
  [
    "createFolder",
    async (params, store) => {
      const parentPath = requireStringParam(params, "parentPath");
      const name = requireStringParam(params, "name");
      await store.getState().createFolder(parentPath, name);
      return ok();
    },
  ],
  [
    "saveActive",
    async (_, store) => {
      await store.getState().saveActiveTab();
      return ok();
    },
  ],
  [
    "saveAll",
    async (_, store) => {
      await store.getState().saveAllTabs();
      return ok();
    },
  ],
  [
    "setContent",
    (params, store) => {
      const tabId = requireStringParam(params, "tabId");
      const content = requireStringParam(params, "content");
      store.getState().updateTabContent(requireOpenTab(store, tabId), content);
      return ok();
    },
  ],
  [
    "setCaret",
    (params, store) => {
      store.getState().updateTabCaret(requireStringParam(params, "tabId"), numberParam(params, "position"));
      return ok();
    },
  ],
  [
    "setOutline",
    (params, store) => {
      const tabId = requireStringParam(params, "tabId");
      store.getState().updateTabOutline(tabId, Array.isArray(params.outline) ? params.outline : []);
      return ok();
    },
  ],
  [
    "closeTab",
    (params, store) => {
      store.getState().closeTab(openTabParam(params, store));
      return ok();
    },
  ],
  [
    "setActiveTab",
    (params, store) => {
      store.getState().setActiveTab(openTabParam(params, store));
      return ok();
    },
  ],
  [
    "rename",
    async (params, store) => {
      const path = requireStringParam(params, "path");
      const nextName = requireStringParam(params, "nextName");
      await store.getState().renameEntry(path, nextName);
      return ok();
    },
  ],
  [
    "move",
    async (params, store) => {
      const sourcePath = requireStringParam(params, "sourcePath");
      const targetDirectoryPath = requireStringParam(params, "targetDirectoryPath");
      await store.getState().moveEntry(sourcePath, targetDirectoryPath);
      return ok();
    },
  ],
  [
    "delete",
    async (params, store) => {
      await store.getState().deleteEntry(requireStringParam(params, "path"));
      return ok();
    },
  ],
  [
    "setFindReplaceOpen",
    (params, store) => {
      store.getState().setFindReplaceOpen(flagParam(params, "open"));
      return ok();
    },
  ],
  [
    "setQuickOpenOpen",
    (params, store) => {
      store.getState().setQuickOpenOpen(flagParam(params, "open"));
      return ok();
    },
  ],
  [
    "setQuickOpenQuery",
    (params, store) => {
      store.getState().setQuickOpenQuery(optionalTextParam(params, "query") ?? "");
      return ok();
    },
  ],
]);

// Runs one automation action on the workspace store and yields its result object.
export async function runApiAction(action: string, params: unknown, store: StoreHandle = useWorkspaceStore): Promise<ApiResult> {
  const run = actions.get(action);
  if (!run) throw new Error(`Unknown action: ${action}`);
  // Every action sees (and may replace) the texts as they are now. A long document's conversion
  // runs in slices meanwhile rather than holding the window until it is done.
  await settlePendingTexts();
  return run(paramsObject(params), store);
}
