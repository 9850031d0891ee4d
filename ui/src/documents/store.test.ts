import { createFakeHost, type FakeHost } from "../test/fakeHost";
import { BACKUP_KEY, createDocumentStore, STATE_FILE, type DocumentTab } from "./store";

let host: FakeHost;
let store: ReturnType<typeof createDocumentStore>;

const entry = (id: string, extra: Partial<DocumentTab> = {}): DocumentTab => ({
  id,
  title: id,
  filePath: id,
  content: "text",
  savedContent: "text",
  language: "tindravel",
  viewMode: "edit",
  cursorLine: 1,
  cursorCol: 1,
  docMode: "note",
  ...extra,
});
const stored = () => host.stores.get(STATE_FILE)!;
const seed = (values: Record<string, unknown>) => host.stores.set(STATE_FILE, new Map(Object.entries(values)));
const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

beforeEach(() => {
  localStorage.clear();
  host = createFakeHost();
  host.install();
  store = createDocumentStore();
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
  delete window.__TINDRAVEL_IPC__;
});

describe("loading", () => {
  it("starts from the defaults when there is neither store file nor backup", async () => {
    await store.getState().init({ restoreTabs: false });
    expect(store.getState()).toMatchObject({ initialized: true, tabs: [], activeTabId: null, folders: [], projectRoot: null });
    expect(store.getState().settings).toMatchObject({ theme: "dark", noteFontSize: 17, installedDictionaries: ["en-US"] });
  });

  it("lays stored settings over the defaults, keeps unknown keys and fills empty languages", async () => {
    seed({ settings: { noteFontSize: 20, legacyKey: "kept", locale: "", spellCheckLanguage: "", installedDictionaries: [] } });
    Object.defineProperty(navigator, "language", { value: "fr-CA", configurable: true });
    await store.getState().init({ restoreTabs: false });
    expect(store.getState().settings).toMatchObject({
      noteFontSize: 20,
      lineHeight: 1.7,
      legacyKey: "kept",
      locale: "fr-FR",
      spellCheckLanguage: "fr-FR",
      installedDictionaries: ["en-US"],
    });
    store.getState().updateSettings({ lineHeight: 2 });
    await settle();
    expect(stored().get("settings")).toMatchObject({ legacyKey: "kept", lineHeight: 2, noteFontSize: 20 });
  });

  it("takes everything from a usable backup when the store file has no tabs", async () => {
    seed({ tabs: [], settings: { noteFontSize: 30 }, folders: [{ id: "f", name: "F", parentId: null }], projectRoot: "/old" });
    localStorage.setItem(BACKUP_KEY, JSON.stringify({ tabs: [entry("/b.md")], settings: { noteFontSize: 12 }, projectRoot: "/backup" }));
    await store.getState().init({ restoreTabs: false });
    expect(store.getState()).toMatchObject({ projectRoot: "/backup", folders: [], tabs: [] });
    expect(store.getState().settings.noteFontSize).toBe(12);
  });

  it("keeps the entry and active tab set while its reads were under way", async () => {
    const release = host.hold("plugin:store|get");
    const loading = store.getState().init({ restoreTabs: false });
    store.setState({ tabs: [entry("/a.md")], activeTabId: "/a.md" });
    release();
    await loading;
    expect(store.getState().tabs.map((tab) => tab.id)).toEqual(["/a.md"]);
    expect(store.getState().activeTabId).toBe("/a.md");
  });

  it("works in memory outside the desktop program", async () => {
    delete window.__TINDRAVEL_IPC__;
    await store.getState().init({ restoreTabs: false });
    store.getState().updateSettings({ noteFontSize: 22 });
    expect(store.getState()).toMatchObject({ initialized: true, settings: { noteFontSize: 22 } });
  });
});

describe("changes", () => {
  beforeEach(async () => {
    await store.getState().init({ restoreTabs: false });
    store.setState({ tabs: [entry("/a.md", { noteFontSize: 20 }), entry("/b.md"), entry("/c.ts", { language: "typescript" })], activeTabId: "/a.md" });
  });

  it("writes the entry list, then the active tab id, after a change of an entry", async () => {
    store.getState().updateDocSettings("/b.md", { docMode: "doc", pageSize: "a4" });
    await settle();
    const sets = host.calls.filter((call) => call.cmd === "plugin:store|set").map((call) => call.args.key);
    expect(sets).toEqual(["tabs", "activeTabId"]);
    expect((stored().get("tabs") as DocumentTab[])[1]).toMatchObject({ docMode: "doc", pageSize: "a4" });
  });

  it("applies built-in and user templates and ignores unknown ids", async () => {
    store.getState().applyTemplate("/b.md", "tpl-novel");
    expect(store.getState().tabs[1]).toMatchObject({ noteFontFamily: "Palatino Linotype, Palatino, serif", noteFontSize: 16, firstLineIndent: 28 });
    store.getState().saveDocAsTemplate("Mine");
    const mine = store.getState().settings.templates[0];
    expect(mine).toMatchObject({ name: "Mine", builtIn: false, noteFontSize: 20, lineHeight: 1.7 });
    expect(mine.id).toMatch(/^tpl-user-\d+$/);
    store.getState().applyTemplate("/c.ts", mine.id);
    expect(store.getState().tabs[2].noteFontSize).toBe(20);
    const before = store.getState().tabs;
    store.getState().applyTemplate("/b.md", "tpl-nothing");
    expect(store.getState().tabs).toEqual(before);
  });

  it("keeps two templates saved in one millisecond apart", () => {
    vi.spyOn(Date, "now").mockReturnValue(1_700_000_000_000);
    store.getState().saveDocAsTemplate("Same");
    store.getState().saveDocAsTemplate("Same");
    store.getState().saveDocAsTemplate("Same");
    expect(store.getState().settings.templates.map((template) => template.id)).toEqual([
      "tpl-user-1700000000000",
      "tpl-user-1700000000001",
      "tpl-user-1700000000002",
    ]);
  });

  it("takes only the typography keys the active entry holds, null ones left out", () => {
    store.setState({ tabs: [entry("/a.md", { noteFontSize: 20, lineHeight: null as unknown as number }), entry("/b.md", { lineHeight: 3 })] });
    store.getState().saveDocAsDefault();
    expect(store.getState().settings).toMatchObject({ noteFontSize: 20, lineHeight: 1.7 });
    store.getState().applyDocSettingsToAllTabs();
    expect(store.getState().tabs[1]).toMatchObject({ noteFontSize: 20, lineHeight: 3 });
  });

  it("copies the active entry's typography to every rich entry only", () => {
    store.getState().applyDocSettingsToAllTabs();
    expect(store.getState().tabs.map((tab) => tab.noteFontSize)).toEqual([20, 20, undefined]);
  });

  it("writes a backup 2 s after the last change", async () => {
    vi.useFakeTimers();
    store.getState().updateContent("/a.md", "one");
    vi.advanceTimersByTime(1500);
    store.getState().updateContent("/a.md", "two");
    vi.advanceTimersByTime(1999);
    expect(localStorage.getItem(BACKUP_KEY)).toBeNull();
    vi.advanceTimersByTime(1);
    const backup = JSON.parse(localStorage.getItem(BACKUP_KEY)!);
    expect(Object.keys(backup)).toEqual([
      "tabs",
      "activeTabId",
      "settings",
      "recentFiles",
      "projectRoot",
      "projectExpandedPaths",
      "macros",
      "workspaceProfiles",
    ]);
    expect(backup.tabs[0].content).toBe("two");
  });

  it("toggles suggesting mode of the active entry only when there is one", () => {
    store.getState().toggleSuggestingMode();
    expect(store.getState().tabs[0].suggestingMode).toBe(true);
    store.setState({ activeTabId: null });
    const before = store.getState().tabs;
    store.getState().toggleSuggestingMode();
    expect(store.getState().tabs).toBe(before);
  });
});
