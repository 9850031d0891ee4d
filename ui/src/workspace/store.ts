import { create } from "zustand";
import { ask } from "../platform";
import { DiskBridge, type FileInfo } from "./diskBridge";
import { NotEditableError, readEditableFile } from "./editableFile";
import { convertLineEndings, defaultLineEnding, detectLineEnding, type EncodingId, type LineEnding } from "./encoding";
import { makeFileTab, type FileTab, type FileTabOptions, type OutlineItem } from "./fileTab";
import { pushRecentFile, readFocusMode, readLocal, ROOT_KEY, writeFocusMode, writeLocal } from "./localState";
import { isSameOrBelow, joinWorkspacePath, normalizePath, pathBaseName, pathDirName } from "./paths";
import {
  findNamedSession,
  keepUnreadableSessions,
  NAMED_SESSIONS_BACKUP,
  readNamedSessions,
  removeNamedSession,
  renameNamedSessionInList,
  upsertNamedSession,
  writeNamedSessions,
  type NamedSession,
} from "./namedSessions";
import { settlePendingTexts, writePendingTexts } from "./pendingText";
import { parseSession, serializeSession, SESSION_FILE } from "./session";
import { flattenFiles, normalizeTree, uniqueFileName, type TreeEntry } from "./tree";

export interface WorkspaceState {
  rootPath: string | null;
  tree: TreeEntry[];
  tabs: FileTab[];
  activeTabId: string | null;
  namedSessions: NamedSession[];
  goals: Record<string, number>;
  focusMode: boolean;
  findInFilesOpen: boolean;
  findReplaceOpen: boolean;
  quickOpenOpen: boolean;
  quickOpenQuery: string;
  initialized: boolean;
  loading: boolean;
  error: string | null;

  initialize(): Promise<void>;
  openWorkspace(path: string): Promise<void>;
  refreshTree(): Promise<void>;
  openFile(path: string, options?: FileTabOptions): Promise<void>;
  closeTab(id: string): void;
  setActiveTab(id: string): void;
  updateTabContent(id: string, text: string): void;
  markTabEdited(id: string): void;
  updateTabCaret(id: string, offset: number): void;
  updateTabOutline(id: string, outline: OutlineItem[]): void;
  setTabEncoding(id: string, encoding: EncodingId): void;
  convertTabLineEnding(id: string, lineEnding: LineEnding): void;
  saveActiveTab(): Promise<void>;
  saveAllTabs(): Promise<void>;
  createFile(parent: string, name: string, text?: string): Promise<void>;
  createFolder(parent: string, name: string): Promise<void>;
  renameEntry(path: string, nextName: string): Promise<void>;
  moveEntry(path: string, targetFolder: string): Promise<void>;
  deleteEntry(path: string): Promise<void>;
  createUntitledNote(): Promise<void>;
  saveNamedSession(name: string): Promise<void>;
  switchNamedSession(name: string): Promise<void>;
  renameNamedSession(oldName: string, newName: string): Promise<void>;
  deleteNamedSession(name: string): Promise<void>;
  setGoal(path: string, words: number): void;
  clearGoal(path: string): void;
  setFocusMode(on: boolean): void;
  toggleFocusMode(): void;
  setError(error: string | null): void;
  setFindInFilesOpen(open: boolean): void;
  setFindReplaceOpen(open: boolean): void;
  setQuickOpenOpen(open: boolean): void;
  setQuickOpenQuery(query: string): void;
}

export const SESSION_SAVE_DELAY_MS = 250;

export const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

// A caret read from a file is used only when it is a position at all.
const caretOrStart = (caret: unknown) => (typeof caret === "number" && Number.isFinite(caret) && caret >= 0 ? caret : 0);

const hasOptions = (options?: FileTabOptions) => options !== undefined && (options.encoding ?? options.lineEnding) !== undefined;

// Reads the remembered tabs that still exist in the tree, one after another; a file that cannot
// be edited (no longer text, or too large) is left out like a missing one.
export async function reopenTabs(
  paths: readonly string[],
  caretPositions: Record<string, number>,
  tree: readonly TreeEntry[],
): Promise<FileTab[]> {
  if (paths.length === 0) return [];
  const files = new Set(flattenFiles(tree).map((file) => file.path));
  const tabs: FileTab[] = [];
  for (const raw of paths) {
    const path = normalizePath(raw);
    if (!files.has(path) || tabs.some((tab) => tab.id === path)) continue;
    try {
      tabs.push(await readTab(path, caretOrStart(caretPositions[path])));
    } catch (error) {
      if (!(error instanceof NotEditableError)) throw error;
    }
  }
  return tabs;
}

async function readTab(path: string, caret: number, options?: FileTabOptions): Promise<FileTab> {
  const { text, encoding, disk } = await readEditableFile(path);
  const chosen = hasOptions(options) ? options : { encoding, lineEnding: detectLineEnding(text) };
  return { ...makeFileTab(path, text, caret, chosen), disk };
}

const sameInfo = (a: FileInfo | undefined, b: FileInfo | null) =>
  a !== undefined && b !== null && a.size === b.size && a.modifiedMs === b.modifiedMs;

// A file changed on disk since it was read here (or written, or removed) is written over only when
// the user agrees.
async function mayOverwrite(tab: FileTab): Promise<boolean> {
  const now = await DiskBridge.fileInfo(tab.path).catch(() => null);
  if (sameInfo(tab.disk, now)) return true;
  const question = `"${tab.name}" was changed on disk after it was opened here. Replace it with your edits?`;
  return ask(question, { title: "File changed on disk", kind: "warning" }).catch(() => false);
}

// Host move and write replace what is there; refuse instead so no file is ever overwritten.
async function ensureFree(path: string): Promise<void> {
  try {
    await DiskBridge.readTextFileCapped(path, 0);
  } catch (error) {
    const message = messageOf(error);
    if (message.includes("(os error 2)")) return;
    if (!message.includes("(os error 21)") && !message.includes("(os error 13)")) throw error;
  }
  throw new Error(`"${pathBaseName(path)}" already exists in ${pathDirName(path)}`);
}

export function createWorkspaceStore() {
  let sessionTimer: ReturnType<typeof setTimeout> | undefined;
  let openGeneration = 0;
  const pendingReads = new Map<string, Promise<void>>();
  // The root whose sessions file could not be read when it was opened, and the writes of
  // sessions files, one after another.
  let unreadableSessionsRoot: string | null = null;
  let sessionsWrites: Promise<void> = Promise.resolve();

  return create<WorkspaceState>()((set, get) => {
    const cancelSessionSave = () => {
      clearTimeout(sessionTimer);
      sessionTimer = undefined;
    };

    // The root is bound now: a save never lands in a workspace opened after it was scheduled.
    const scheduleSessionSave = () => {
      cancelSessionSave();
      const root = get().rootPath;
      sessionTimer = setTimeout(() => {
        sessionTimer = undefined;
        const state = get();
        if (root === null || state.rootPath !== root || state.loading) return;
        writeLocal(ROOT_KEY, root);
        const text = serializeSession(state.tabs, state.activeTabId, state.goals);
        DiskBridge.writeTextFile(joinWorkspacePath(root, SESSION_FILE), text).catch(() => undefined);
      }, SESSION_SAVE_DELAY_MS);
    };

    const patchTab = (id: string, patch: (tab: FileTab) => Partial<FileTab>) =>
      set((state) => ({ tabs: state.tabs.map((tab) => (tab.id === id ? { ...tab, ...patch(tab) } : tab)) }));

    // Writes an edited tab unless the user keeps a file changed elsewhere; false when not written.
    const writeTab = async (tab: FileTab) => {
      if (!(await mayOverwrite(tab))) return false;
      // What the write left, not a later look: a change made after it must still show at the next save.
      const disk = await DiskBridge.writeTextFile(tab.path, convertLineEndings(tab.content, tab.lineEnding), tab.encoding);
      // Edits made while the write was under way keep the tab dirty.
      patchTab(tab.id, (current) => ({ lastSavedContent: tab.content, dirty: current.content !== tab.content, disk }));
      return true;
    };

    // Each tab is marked saved as soon as its own write succeeds, so a later failure does not
    // leave already written tabs looking unsaved; false when a tab was kept from being written.
    const saveDirty = async () => {
      await settlePendingTexts();
      let all = true;
      for (const tab of get().tabs.filter((open) => open.dirty)) all = (await writeTab(tab)) && all;
      await get().refreshTree();
      scheduleSessionSave();
      return all;
    };

    // Tabs of the moved entry and of everything below it follow it.
    const retargetTabs = (source: string, destination: string, renamed: boolean) =>
      set((state) => {
        const moved = (path: string) => destination + path.slice(source.length);
        const tabs = state.tabs.map((tab) => {
          if (!isSameOrBelow(tab.path, source)) return tab;
          const path = moved(tab.path);
          return { ...tab, id: path, path, name: renamed && tab.path === source ? pathBaseName(destination) : tab.name };
        });
        const activeTabId =
          state.activeTabId !== null && isSameOrBelow(state.activeTabId, source) ? moved(state.activeTabId) : state.activeTabId;
        return { tabs, activeTabId };
      });

    const relocate = async (source: string, destination: string, renamed: boolean) => {
      if (destination === source) return;
      // A moved tab gets a new id: texts still held by its editor go to it first. The long part is
      // converted in slices before anything moves; what is typed during the move is written at once.
      await settlePendingTexts();
      await ensureFree(destination);
      await DiskBridge.movePath(source, destination);
      await get().refreshTree();
      writePendingTexts();
      retargetTabs(source, destination, renamed);
      scheduleSessionSave();
    };

    // Sessions belong to a workspace once it is read: until then its list is not known yet.
    const sessionsRoot = () => (get().loading ? null : get().rootPath);

    // Sets the workspace's list of named sessions and writes it; a failed write leaves the list set.
    const storeNamedSessions = (namedSessions: NamedSession[]) => {
      const root = sessionsRoot();
      if (root === null) return Promise.resolve();
      set({ namedSessions });
      const write = sessionsWrites.then(async () => {
        if (unreadableSessionsRoot === root) {
          await keepUnreadableSessions(root);
          if (unreadableSessionsRoot === root) unreadableSessionsRoot = null;
          if (get().rootPath === root) set({ error: `The sessions file could not be read; it was kept as ${NAMED_SESSIONS_BACKUP}.` });
        }
        await writeNamedSessions(root, namedSessions);
      });
      sessionsWrites = write.catch(() => undefined);
      return write;
    };

    // Saves every dirty tab, again while edits come in during the saves; false once another
    // workspace was opened meanwhile or a tab was kept from being written.
    const saveDirtyTabs = async (generation: number) => {
      for (;;) {
        await settlePendingTexts();
        if (generation !== openGeneration) return false;
        if (!get().tabs.some((tab) => tab.dirty)) return true;
        if (!(await saveDirty())) return false;
      }
    };

    const readIntoTab = (path: string, options?: FileTabOptions) => {
      let pending = pendingReads.get(path);
      if (!pending) {
        pending = readTab(path, 0, options)
          .then((tab) => {
            set((state) => (state.tabs.some((open) => open.id === path) ? {} : { tabs: [...state.tabs, tab] }));
          })
          .finally(() => pendingReads.delete(path));
        pendingReads.set(path, pending);
      }
      return pending;
    };

    return {
      rootPath: null,
      tree: [],
      tabs: [],
      activeTabId: null,
      namedSessions: [],
      goals: {},
      focusMode: readFocusMode(),
      findInFilesOpen: false,
      findReplaceOpen: false,
      quickOpenOpen: false,
      quickOpenQuery: "",
      initialized: false,
      loading: false,
      error: null,

      async initialize() {
        const root = readLocal(ROOT_KEY);
        if (!root) {
          set({ initialized: true });
          return;
        }
        await get().openWorkspace(root);
      },

      async openWorkspace(path) {
        const root = normalizePath(path);
        const generation = ++openGeneration;
        cancelSessionSave();
        set({
          rootPath: root,
          tree: [],
          tabs: [],
          activeTabId: null,
          namedSessions: [],
          goals: {},
          error: null,
          findInFilesOpen: false,
          findReplaceOpen: false,
          quickOpenOpen: false,
          quickOpenQuery: "",
          loading: true,
        });
        try {
          const tree = normalizeTree(await DiskBridge.listTree(root));
          const session = await DiskBridge.readTextFile(joinWorkspacePath(root, SESSION_FILE)).then(parseSession, () => null);
          const tabs = await reopenTabs(session?.openPaths ?? [], session?.caretPositions ?? {}, tree);
          const named = await readNamedSessions(root);
          if (generation !== openGeneration) return;
          unreadableSessionsRoot = named.unreadable ? root : null;
          const active = tabs.find((tab) => tab.path === session?.activePath) ?? tabs[0];
          set({
            activeTabId: active ? active.id : null,
            goals: session?.goals ?? {},
            namedSessions: named.sessions,
            initialized: true,
            loading: false,
            rootPath: root,
            tabs,
            tree,
          });
          writeLocal(ROOT_KEY, root);
          pushRecentFile({ name: pathBaseName(root), path: root, root });
          scheduleSessionSave();
        } catch (error) {
          if (generation !== openGeneration) return;
          set({ error: messageOf(error), initialized: true, loading: false });
        }
      },

      async refreshTree() {
        const root = get().rootPath;
        if (root === null) return;
        const tree = normalizeTree(await DiskBridge.listTree(root));
        if (get().rootPath === root) set({ tree });
      },

      async openFile(path, options) {
        const target = normalizePath(path);
        pushRecentFile({ name: pathBaseName(target), path: target, root: get().rootPath ?? pathDirName(target) });
        if (!get().tabs.some((tab) => tab.id === target)) await readIntoTab(target, options);
        set({ activeTabId: target });
        scheduleSessionSave();
      },

      closeTab(id) {
        set((state) => {
          const tabs = state.tabs.filter((tab) => tab.id !== id);
          if (state.activeTabId !== id) return { tabs };
          return { tabs, activeTabId: tabs.length > 0 ? tabs[tabs.length - 1].id : null };
        });
        scheduleSessionSave();
      },

      setActiveTab(id) {
        set({ activeTabId: id });
        scheduleSessionSave();
      },

      updateTabContent(id, text) {
        patchTab(id, (tab) => ({ content: text, dirty: text !== tab.lastSavedContent }));
      },

      // Edited, with the text still to follow (pendingText).
      markTabEdited(id) {
        if (get().tabs.some((tab) => tab.id === id && !tab.dirty)) patchTab(id, () => ({ dirty: true }));
      },

      updateTabCaret(id, offset) {
        patchTab(id, () => ({ caretPosition: offset }));
        scheduleSessionSave();
      },

      updateTabOutline(id, outline) {
        patchTab(id, () => ({ outline }));
      },

      // Another encoding is a change of the file still to be saved, as Save writes only changes.
      setTabEncoding(id, encoding) {
        patchTab(id, (tab) => ({ encoding, dirty: tab.dirty || encoding !== tab.encoding }));
      },

      convertTabLineEnding(id, lineEnding) {
        patchTab(id, () => ({ lineEnding, dirty: true }));
      },

      // Only edits are written: an unchanged file keeps its bytes as they are.
      async saveActiveTab() {
        const { activeTabId } = get();
        await settlePendingTexts();
        const tab = get().tabs.find((open) => open.id === activeTabId);
        if (!tab?.dirty) return;
        await writeTab(tab);
        await get().refreshTree();
        scheduleSessionSave();
      },

      async saveAllTabs() {
        await saveDirty();
      },

      async createFile(parent, name, text = "") {
        const path = joinWorkspacePath(parent, name);
        await ensureFree(path);
        await DiskBridge.writeTextFile(path, text, "utf-8");
        await get().refreshTree();
        await get().openFile(path, { encoding: "utf-8", lineEnding: defaultLineEnding() });
      },

      async createFolder(parent, name) {
        await DiskBridge.createDirectory(joinWorkspacePath(parent, name));
        await get().refreshTree();
      },

      async renameEntry(path, nextName) {
        const source = normalizePath(path);
        await relocate(source, joinWorkspacePath(pathDirName(source), nextName), true);
      },

      async moveEntry(path, targetFolder) {
        const source = normalizePath(path);
        await relocate(source, joinWorkspacePath(targetFolder, pathBaseName(source)), false);
      },

      async deleteEntry(path) {
        const target = normalizePath(path);
        await DiskBridge.deletePath(target);
        await get().refreshTree();
        set((state) => {
          const tabs = state.tabs.filter((tab) => !isSameOrBelow(tab.path, target));
          const stillOpen = tabs.some((tab) => tab.id === state.activeTabId);
          return { tabs, activeTabId: stillOpen ? state.activeTabId : (tabs[0]?.id ?? null) };
        });
        scheduleSessionSave();
      },

      async createUntitledNote() {
        const { rootPath, tree } = get();
        if (rootPath === null) return;
        await get().createFile(rootPath, uniqueFileName(tree), "# Untitled\n\n");
      },

      async saveNamedSession(name) {
        const { tabs, activeTabId, namedSessions } = get();
        const trimmed = name.trim();
        if (sessionsRoot() === null || trimmed === "") return;
        const session: NamedSession = {
          name: trimmed,
          openPaths: tabs.map((tab) => tab.path),
          activePath: tabs.find((tab) => tab.id === activeTabId)?.path ?? null,
          caretPositions: Object.fromEntries(tabs.map((tab) => [tab.path, tab.caretPosition])),
          savedAt: Date.now(),
        };
        await storeNamedSessions(upsertNamedSession(namedSessions, session));
      },

      // Nothing changes when another workspace is opened meanwhile or a read fails; dirty tabs
      // are saved first, also those edited while the session's files were read.
      async switchNamedSession(name) {
        const { tree, namedSessions } = get();
        const session = sessionsRoot() === null ? undefined : findNamedSession(namedSessions, name);
        if (!session) return;
        const generation = openGeneration;
        if (!(await saveDirtyTabs(generation))) return;
        const read = await reopenTabs(session.openPaths, session.caretPositions, tree);
        if (!(await saveDirtyTabs(generation))) return;
        // A file that is open now was saved from its tab, which may be newer than what was read.
        const tabs = read.map((tab) => {
          const open = get().tabs.find((current) => current.id === tab.id);
          return open ? { ...open, caretPosition: tab.caretPosition } : tab;
        });
        const activePath = session.activePath === null ? null : normalizePath(session.activePath);
        const active = tabs.find((tab) => tab.path === activePath) ?? tabs[0];
        set({ tabs, activeTabId: active ? active.id : null, findReplaceOpen: false });
        scheduleSessionSave();
      },

      async renameNamedSession(oldName, newName) {
        const { namedSessions } = get();
        if (sessionsRoot() === null) return;
        const renamed = renameNamedSessionInList(namedSessions, oldName, newName);
        if (renamed !== namedSessions) await storeNamedSessions(renamed);
      },

      async deleteNamedSession(name) {
        if (sessionsRoot() === null) return;
        await storeNamedSessions(removeNamedSession(get().namedSessions, name));
      },

      setGoal(path, words) {
        set((state) => ({ goals: { ...state.goals, [normalizePath(path)]: words } }));
        scheduleSessionSave();
      },

      clearGoal(path) {
        set((state) => {
          const goals = { ...state.goals };
          delete goals[normalizePath(path)];
          return { goals };
        });
        scheduleSessionSave();
      },

      setFocusMode(on) {
        writeFocusMode(on);
        set({ focusMode: on });
      },

      toggleFocusMode() {
        get().setFocusMode(!get().focusMode);
      },

      setError: (error) => set({ error }),
      setFindInFilesOpen: (open) => set({ findInFilesOpen: open }),
      setFindReplaceOpen: (open) => set({ findReplaceOpen: open }),
      setQuickOpenOpen: (open) => set({ quickOpenOpen: open }),
      setQuickOpenQuery: (query) => set({ quickOpenQuery: query }),
    };
  });
}

export const useWorkspaceStore = createWorkspaceStore();
