import { create } from "zustand";
import { loadStore, type KeyValueStore } from "../platform";
import { isPlainObject } from "../support/json";
import type { PageSetup } from "./richDocument";
import {
  defaultSettings,
  normalizeLanguages,
  settingsOver,
  TYPOGRAPHY_KEYS,
  type AppSettings,
  type DocumentTemplate,
  type TypographySettings,
} from "./settings";
import { BUILT_IN_TEMPLATES } from "./templates";

export interface CommentReply {
  id: string;
  [field: string]: unknown;
}

export interface Comment {
  id: string;
  resolved?: boolean;
  replies?: CommentReply[];
  [field: string]: unknown;
}

// The document store's entry of a rich tab on screen.
export interface DocumentTab extends Partial<TypographySettings>, PageSetup {
  id: string;
  title: string;
  filePath: string;
  content: string;
  savedContent: string;
  language: string;
  viewMode: string;
  cursorLine: number;
  cursorCol: number;
  docMode: "note" | "doc";
  documentLanguage?: string;
  textDirection?: "ltr" | "rtl" | "auto";
  comments?: Comment[];
  suggestingMode?: boolean;
  folderId?: string | null;
  archived?: boolean;
  coverImage?: string;
  pageIcon?: string;
  tags?: string[];
}

// Stored and restored as they are; no view of this page changes them.
interface KeptValues {
  recentFiles: unknown[];
  closedTabs: DocumentTab[];
  folders: { id: string; name: string; parentId: string | null }[];
  tagDefinitions: unknown[];
  projectRoot: string | null;
  projectExpandedPaths: string[];
  macros: unknown[];
  workspaceProfiles: unknown[];
}

// The record of a rich tab whose editor is closed, kept while the program runs, with the page
// and typography values its file opened with.
export interface KeptTab {
  record: DocumentTab;
  opened: Partial<DocumentTab>;
}

export interface DocumentState extends KeptValues {
  tabs: DocumentTab[];
  keptTabs: KeptTab[];
  activeTabId: string | null;
  settings: AppSettings;
  showFindReplace: boolean;
  showSuggestingPanel: boolean;
  spellCheck: boolean;
  initialized: boolean;
  showCommentsSidebar: boolean;
  focusedCommentId: string | null;

  init(options: { restoreTabs: boolean }): Promise<void>;
  updateDocSettings(tabId: string, changes: Partial<DocumentTab>): void;
  applyDocSettingsToAllTabs(): void;
  saveDocAsDefault(): void;
  saveDocAsTemplate(name: string): void;
  applyTemplate(tabId: string, templateId: string): void;
  updateSettings(changes: Partial<AppSettings>): void;
  updateContent(tabId: string, text: string): void;
  addComment(tabId: string, comment: Comment): void;
  resolveComment(tabId: string, commentId: string): void;
  addCommentReply(tabId: string, commentId: string, reply: CommentReply): void;
  deleteComment(tabId: string, commentId: string): void;
  setFocusedCommentId(commentId: string | null): void;
  toggleCommentsSidebar(): void;
  toggleSuggestingMode(tabId?: string): void;
  toggleSuggestingPanel(): void;
  toggleFindReplace(): void;
  toggleSpellCheck(): void;
  moveDocumentToFolder(tabId: string, folderId: string | null): void;
  toggleArchiveTab(tabId: string): void;
}

export const STATE_FILE = "tindravel-state.json";
export const BACKUP_KEY = "tindravel-localstorage-backup";
export const BACKUP_DELAY_MS = 2000;

const KEPT_KEYS: (keyof KeptValues)[] = [
  "recentFiles",
  "closedTabs",
  "folders",
  "tagDefinitions",
  "projectRoot",
  "projectExpandedPaths",
  "macros",
  "workspaceProfiles",
];

interface Loaded extends KeptValues {
  tabs: DocumentTab[];
  activeTabId: string | null;
  settings: AppSettings;
}

const listOr = <T>(value: unknown): T[] => (Array.isArray(value) ? (value as T[]) : []);

function loadedFrom(values: Record<string, unknown>, keptKeys: readonly (keyof KeptValues)[]): Loaded {
  const kept = (key: keyof KeptValues) => (keptKeys.includes(key) ? values[key] : undefined);
  return {
    tabs: listOr(values.tabs),
    activeTabId: typeof values.activeTabId === "string" ? values.activeTabId : null,
    settings: settingsOver(values.settings),
    recentFiles: listOr(kept("recentFiles")),
    closedTabs: listOr(kept("closedTabs")),
    folders: listOr(kept("folders")),
    tagDefinitions: listOr(kept("tagDefinitions")),
    projectRoot: typeof kept("projectRoot") === "string" ? (kept("projectRoot") as string) : null,
    projectExpandedPaths: listOr(kept("projectExpandedPaths")),
    macros: listOr(kept("macros")),
    workspaceProfiles: listOr(kept("workspaceProfiles")),
  };
}

// The local-storage copy, when it exists, parses and holds at least one tab.
function readBackup(): Loaded | null {
  try {
    const raw = window.localStorage.getItem(BACKUP_KEY);
    if (raw === null) return null;
    const backup: unknown = JSON.parse(raw);
    if (!isPlainObject(backup) || !Array.isArray(backup.tabs) || backup.tabs.length === 0) return null;
    // The backup carries no closed tabs, folders or tag definitions.
    return loadedFrom(backup, ["recentFiles", "projectRoot", "projectExpandedPaths", "macros", "workspaceProfiles"]);
  } catch {
    return null;
  }
}

function backupText(state: DocumentState): string {
  return JSON.stringify({
    tabs: state.tabs,
    activeTabId: state.activeTabId,
    settings: state.settings,
    recentFiles: state.recentFiles,
    projectRoot: state.projectRoot,
    projectExpandedPaths: state.projectExpandedPaths,
    macros: state.macros,
    workspaceProfiles: state.workspaceProfiles,
  });
}

// The typography keys a record holds; a null one counts as not held.
const typographyOf = (source: Partial<TypographySettings>): Partial<TypographySettings> =>
  Object.fromEntries(TYPOGRAPHY_KEYS.filter((key) => source[key] !== undefined && source[key] !== null).map((key) => [key, source[key]]));

// A user template's id is its saving time; two saved within one millisecond take the next free one.
function newTemplateId(templates: readonly DocumentTemplate[], now: number): string {
  const taken = new Set(templates.map((template) => template.id));
  let time = now;
  while (taken.has(`tpl-user-${time}`)) time++;
  return `tpl-user-${time}`;
}

const browserLanguage = () => (typeof navigator === "undefined" ? "en-US" : navigator.language || "en-US");

export function createDocumentStore() {
  // The store file stays open for the page's lifetime; a failed open is tried again at the next use.
  let opened: Promise<KeyValueStore> | null = null;
  const stateFile = () => {
    opened ??= loadStore(STATE_FILE).catch((error: unknown) => {
      opened = null;
      throw error;
    });
    return opened;
  };
  const setKey = (key: string, value: unknown) => {
    stateFile()
      .then((file) => file.set(key, value))
      .catch(() => undefined);
  };

  const store = create<DocumentState>()((set, get) => {
    const persistTabs = () => {
      setKey("tabs", get().tabs);
      setKey("activeTabId", get().activeTabId);
    };
    const changeTab = (tabId: string, change: (tab: DocumentTab) => Partial<DocumentTab>) => {
      set((state) => ({ tabs: state.tabs.map((tab) => (tab.id === tabId ? { ...tab, ...change(tab) } : tab)) }));
    };
    const activeTab = () => get().tabs.find((tab) => tab.id === get().activeTabId);
    const editComments = (tabId: string, edit: (comments: Comment[]) => Comment[]) => {
      changeTab(tabId, (tab) => ({ comments: edit(tab.comments ?? []) }));
      persistTabs();
    };

    return {
      tabs: [],
      keptTabs: [],
      activeTabId: null,
      settings: defaultSettings(),
      recentFiles: [],
      closedTabs: [],
      folders: [],
      tagDefinitions: [],
      projectRoot: null,
      projectExpandedPaths: [],
      macros: [],
      workspaceProfiles: [],
      showFindReplace: false,
      showSuggestingPanel: false,
      spellCheck: true,
      initialized: false,
      showCommentsSidebar: false,
      focusedCommentId: null,

      async init({ restoreTabs }) {
        let loaded: Loaded;
        try {
          const file = await stateFile();
          const keys = ["tabs", "activeTabId", "settings", ...KEPT_KEYS];
          const values = await Promise.all(keys.map((key) => file.get(key)));
          loaded = loadedFrom(Object.fromEntries(keys.map((key, i) => [key, values[i]])), KEPT_KEYS);
          if (loaded.tabs.length === 0) loaded = readBackup() ?? loaded;
        } catch {
          loaded = readBackup() ?? loadedFrom({}, KEPT_KEYS);
        }
        const settings = normalizeLanguages(loaded.settings, browserLanguage());
        // Entries the rich editor added while the reads were under way stay, and so does the
        // active tab id the shell set meanwhile.
        set((state) => ({
          ...loaded,
          settings,
          tabs: restoreTabs ? loaded.tabs : state.tabs,
          activeTabId: restoreTabs ? loaded.activeTabId : state.activeTabId,
          initialized: true,
        }));
      },

      updateDocSettings(tabId, changes) {
        changeTab(tabId, () => changes);
        persistTabs();
      },

      applyDocSettingsToAllTabs() {
        const active = activeTab();
        if (!active) return;
        const typography = typographyOf(active);
        const typed = (tab: DocumentTab) => (tab.language === "tindravel" ? { ...tab, ...typography } : tab);
        set((state) => ({
          tabs: state.tabs.map(typed),
          keptTabs: state.keptTabs.map((kept) => ({ ...kept, record: typed(kept.record) })),
        }));
        persistTabs();
      },

      saveDocAsDefault() {
        const active = activeTab();
        if (!active) return;
        get().updateSettings(typographyOf(active));
      },

      saveDocAsTemplate(name) {
        const active = activeTab();
        if (!active) return;
        const { settings } = get();
        const typography = Object.fromEntries(TYPOGRAPHY_KEYS.map((key) => [key, active[key] ?? settings[key]]));
        const template = { id: newTemplateId(settings.templates, Date.now()), name, builtIn: false, ...typography } as DocumentTemplate;
        get().updateSettings({ templates: [...settings.templates, template] });
      },

      applyTemplate(tabId, templateId) {
        const template =
          BUILT_IN_TEMPLATES.find((candidate) => candidate.id === templateId) ??
          get().settings.templates.find((candidate) => candidate.id === templateId);
        if (!template) return;
        get().updateDocSettings(tabId, Object.fromEntries(TYPOGRAPHY_KEYS.map((key) => [key, template[key]])));
      },

      updateSettings(changes) {
        set((state) => ({ settings: { ...state.settings, ...changes } }));
        setKey("settings", get().settings);
      },

      updateContent(tabId, text) {
        changeTab(tabId, () => ({ content: text }));
      },

      addComment(tabId, comment) {
        editComments(tabId, (comments) => [...comments, comment]);
        set({ showCommentsSidebar: true });
      },

      resolveComment(tabId, commentId) {
        editComments(tabId, (comments) =>
          comments.map((comment) => (comment.id === commentId ? { ...comment, resolved: !comment.resolved } : comment)),
        );
      },

      addCommentReply(tabId, commentId, reply) {
        editComments(tabId, (comments) =>
          comments.map((comment) => (comment.id === commentId ? { ...comment, replies: [...(comment.replies ?? []), reply] } : comment)),
        );
      },

      deleteComment(tabId, commentId) {
        window.dispatchEvent(new CustomEvent("tindravel:remove-comment-mark", { detail: { commentId } }));
        editComments(tabId, (comments) => comments.filter((comment) => comment.id !== commentId));
      },

      setFocusedCommentId: (commentId) => set({ focusedCommentId: commentId }),
      toggleCommentsSidebar: () => set((state) => ({ showCommentsSidebar: !state.showCommentsSidebar })),

      toggleSuggestingMode(tabId) {
        const id = tabId ?? get().activeTabId;
        if (id === null) return;
        changeTab(id, (tab) => ({ suggestingMode: !tab.suggestingMode }));
        persistTabs();
      },

      toggleSuggestingPanel: () => set((state) => ({ showSuggestingPanel: !state.showSuggestingPanel })),
      toggleFindReplace: () => set((state) => ({ showFindReplace: !state.showFindReplace })),
      toggleSpellCheck: () => set((state) => ({ spellCheck: !state.spellCheck })),

      moveDocumentToFolder(tabId, folderId) {
        changeTab(tabId, () => ({ folderId }));
        persistTabs();
      },

      toggleArchiveTab(tabId) {
        changeTab(tabId, (tab) => ({ archived: !tab.archived }));
        persistTabs();
      },
    };
  });

  // The local-storage backup, 2 s after the last change once loading is done.
  let backupTimer: ReturnType<typeof setTimeout> | undefined;
  store.subscribe((state) => {
    if (!state.initialized) return;
    clearTimeout(backupTimer);
    backupTimer = setTimeout(() => {
      try {
        window.localStorage.setItem(BACKUP_KEY, backupText(state));
      } catch {
        // Storage full or unavailable: the previous backup stays.
      }
    }, BACKUP_DELAY_MS);
  });

  return store;
}

export const useDocumentStore = createDocumentStore();
