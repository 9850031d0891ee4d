import { createFakeHost, type FakeHost } from "../test/fakeHost";
import { stillPending, typedNotWritten } from "../test/pendingEdit";
import { RUNTIME_MESSAGE } from "./diskBridge";
import { EDIT_SIZE_LIMIT } from "./editableFile";
import { ROOT_KEY } from "./localState";
import { serializeNamedSessions, type NamedSession } from "./namedSessions";
import { createWorkspaceStore, reopenTabs } from "./store";
import { normalizeTree } from "./tree";

let host: FakeHost;
let store: ReturnType<typeof createWorkspaceStore>;

const bytes = (...values: number[]) => Uint8Array.from(values);
const state = () => store.getState();
const tabPaths = () => state().tabs.map((tab) => tab.path);
const flushSessionSave = () => vi.advanceTimersByTimeAsync(250);

beforeEach(() => {
  // Every store's session save runs on these timers, which go with the test: a save left
  // pending by one test never lands in the next one's host.
  vi.useFakeTimers();
  localStorage.clear();
  host = createFakeHost();
  host.install();
  store = createWorkspaceStore();
});

afterEach(() => {
  vi.useRealTimers();
  delete window.__TINDRAVEL_IPC__;
});

describe("opening a workspace", () => {
  it("reopens the session's tabs that still exist, with their carets and active tab", async () => {
    host.writeText("/ws/a.md", "A");
    host.writeText("/ws/notes/b.md", "B");
    host.writeText(
      "/ws/.tindravel/session.json",
      JSON.stringify({
        activePath: "/ws//notes/b.md",
        caretPositions: { "/ws/notes/b.md": 1 },
        openPaths: ["/ws/gone.md", "/ws/notes/b.md", "\\ws\\a.md", "/ws/a.md"],
        goals: { "/ws/a.md": 500 },
      }),
    );
    await store.getState().openWorkspace("//ws");
    expect(state()).toMatchObject({ rootPath: "/ws", loading: false, initialized: true, error: null });
    expect(tabPaths()).toEqual(["/ws/notes/b.md", "/ws/a.md"]);
    expect(state().activeTabId).toBe("/ws/notes/b.md");
    expect(state().tabs[0].caretPosition).toBe(1);
    expect(state().goals).toEqual({ "/ws/a.md": 500 });
    expect(localStorage.getItem(ROOT_KEY)).toBe("/ws");
  });

  it("opens what it can of a session file holding values of the wrong type", async () => {
    host.writeText("/ws/a.md", "A");
    host.writeText("/ws/b.md", "B");
    host.writeText(
      "/ws/.tindravel/session.json",
      JSON.stringify({ activePath: 7, caretPositions: { "/ws/a.md": "x" }, openPaths: [3, "/ws/a.md", null, "/ws/b.md"], goals: [] }),
    );
    await store.getState().openWorkspace("/ws");
    expect(state().error).toBeNull();
    expect(tabPaths()).toEqual(["/ws/a.md", "/ws/b.md"]);
    expect(state().activeTabId).toBe("/ws/a.md");
    expect(state().tabs[0].caretPosition).toBe(0);
    expect(state().goals).toEqual({});
  });

  it("clears the previous workspace's tree when an open fails", async () => {
    host.writeText("/ws/a.md", "A");
    await store.getState().openWorkspace("/ws");
    expect(state().tree).toHaveLength(1);
    await store.getState().openWorkspace("/nowhere");
    expect(state()).toMatchObject({ rootPath: "/nowhere", tree: [], tabs: [], loading: false, initialized: true });
    expect(state().error).toMatch(/^Cannot register workspace root/);
  });

  it("reports the runtime message outside the desktop program", async () => {
    delete window.__TINDRAVEL_IPC__;
    localStorage.setItem(ROOT_KEY, "/ws");
    await store.getState().initialize();
    expect(state()).toMatchObject({ error: RUNTIME_MESSAGE, initialized: true, loading: false });
  });
});

describe("the session file", () => {
  it("is written 250 ms after the last change, pretty-printed, keys in order", async () => {
    host.writeText("/ws/a.md", "A");
    host.writeText("/ws/b.md", "B");
    await store.getState().openWorkspace("/ws");
    await store.getState().openFile("/ws/a.md");
    await store.getState().openFile("/ws/b.md");
    store.getState().updateTabCaret("/ws/a.md", 1);
    await vi.advanceTimersByTimeAsync(200);
    expect(host.files.has("/ws/.tindravel/session.json")).toBe(false);
    store.getState().setActiveTab("/ws/a.md");
    await vi.advanceTimersByTimeAsync(200);
    expect(host.files.has("/ws/.tindravel/session.json")).toBe(false);
    await vi.advanceTimersByTimeAsync(50);
    expect(host.text("/ws/.tindravel/session.json")).toBe(
      [
        "{",
        '  "activePath": "/ws/a.md",',
        '  "caretPositions": {',
        '    "/ws/a.md": 1,',
        '    "/ws/b.md": 0',
        "  },",
        '  "openPaths": [',
        '    "/ws/a.md",',
        '    "/ws/b.md"',
        "  ],",
        '  "goals": {}',
        "}",
      ].join("\n"),
    );
  });

  it("never writes one workspace's tabs into another workspace", async () => {
    host.writeText("/one/a.md", "A");
    host.writeText("/two/b.md", "B");
    host.writeText("/two/.tindravel/session.json", JSON.stringify({ activePath: "/two/b.md", openPaths: ["/two/b.md"] }));
    await store.getState().openWorkspace("/one");
    await store.getState().openFile("/one/a.md");
    const release = host.hold("fs_list_tree");
    const opening = store.getState().openWorkspace("/two");
    await flushSessionSave();
    store.getState().setActiveTab("/two/b.md");
    await flushSessionSave();
    release();
    await opening;
    await flushSessionSave();
    expect(JSON.parse(host.text("/two/.tindravel/session.json")).openPaths).toEqual(["/two/b.md"]);
    expect(tabPaths()).toEqual(["/two/b.md"]);
  });
});

describe("reading and saving files", () => {
  beforeEach(async () => {
    host.dirs.add("/ws");
    await store.getState().openWorkspace("/ws");
  });

  it.each([
    ["UTF-16 LE with CRLF", bytes(0xff, 0xfe, 0x61, 0, 0x0d, 0, 0x0a, 0, 0x62, 0), "utf-16le", "CRLF"],
    ["UTF-8 with BOM and CR", bytes(0xef, 0xbb, 0xbf, 0x61, 0x0d, 0x62), "utf-8-bom", "CR"],
    ["UTF-16 BE with LF", bytes(0xfe, 0xff, 0, 0x61, 0, 0x0a), "utf-16be", "LF"],
  ])("keeps the bytes of %s exact through edit and save", async (_label, original, encoding, lineEnding) => {
    host.files.set("/ws/f.txt", original);
    await store.getState().openFile("/ws/f.txt");
    const tab = state().tabs[0];
    expect(tab).toMatchObject({ encoding, lineEnding, dirty: false });
    store.getState().updateTabContent(tab.id, `${tab.content}!`);
    expect(state().tabs[0].dirty).toBe(true);
    store.getState().updateTabContent(tab.id, tab.content);
    expect(state().tabs[0].dirty).toBe(false);
    await store.getState().saveActiveTab();
    expect(Array.from(host.files.get("/ws/f.txt")!)).toEqual(Array.from(original));
  });

  it("writes every break with the tab's line ending and a new encoding at the next save", async () => {
    host.writeText("/ws/mixed.md", "a\r\nb\nc");
    await store.getState().openFile("/ws/mixed.md");
    store.getState().setTabEncoding("/ws/mixed.md", "utf-8");
    expect(state().tabs[0].dirty).toBe(false);
    store.getState().setTabEncoding("/ws/mixed.md", "utf-16le");
    expect(state().tabs[0].dirty).toBe(true);
    await store.getState().saveActiveTab();
    expect(Array.from(host.files.get("/ws/mixed.md")!).slice(0, 4)).toEqual([0xff, 0xfe, 0x61, 0]);
    store.getState().convertTabLineEnding("/ws/mixed.md", "LF");
    expect(state().tabs[0].dirty).toBe(true);
    await store.getState().saveActiveTab();
    expect(Array.from(host.files.get("/ws/mixed.md")!)).toEqual([0xff, 0xfe, ...[..."a\nb\nc"].flatMap((c) => [c.charCodeAt(0), 0])]);
    expect(state().tabs[0].dirty).toBe(false);
  });

  it("writes nothing for a tab without edits, so mixed line breaks stay as they are", async () => {
    host.writeText("/ws/mixed.txt", "a\r\nb\nc\rd");
    await store.getState().openFile("/ws/mixed.txt");
    await store.getState().saveActiveTab();
    await store.getState().saveAllTabs();
    expect(host.calls.filter((call) => call.cmd.startsWith("fs_write"))).toEqual([]);
  });

  // Another program wrote the file after it was opened here: the user decides whether it is replaced.
  it.each([
    [false, "theirs", true],
    [true, "mine", false],
  ])("asks before writing over a file changed on disk; answered %s", async (answer, onDisk, dirty) => {
    host.writeText("/ws/a.md", "original");
    await store.getState().openFile("/ws/a.md");
    store.getState().updateTabContent("/ws/a.md", "mine");
    host.writeText("/ws/a.md", "theirs");
    host.answers.push(answer);
    await store.getState().saveActiveTab();
    expect(host.questions).toEqual(['"a.md" was changed on disk after it was opened here. Replace it with your edits?']);
    expect(host.text("/ws/a.md")).toBe(onDisk);
    expect(state().tabs[0].dirty).toBe(dirty);
    // Once written, its own write is no change made elsewhere.
    store.getState().updateTabContent("/ws/a.md", "again");
    if (answer) await store.getState().saveActiveTab();
    expect(host.questions).toHaveLength(1);
  });

  // Another program writes the file (to the same size) as soon as our write is done.
  it("remembers the file as its own write left it, so a change right after the write is asked about", async () => {
    host.writeText("/ws/a.md", "original");
    await store.getState().openFile("/ws/a.md");
    store.getState().updateTabContent("/ws/a.md", "mine");
    const ipc = window.__TINDRAVEL_IPC__!;
    const invoke = ipc.invoke;
    ipc.invoke = async (cmd, args) => {
      const reply = await invoke(cmd, args);
      if (cmd === "fs_write_file") host.writeText("/ws/a.md", "them");
      return reply;
    };
    await store.getState().saveActiveTab();
    ipc.invoke = invoke;
    expect(state().tabs[0].dirty).toBe(false);
    // Marked saved with the write's own answer, without asking the disk again.
    expect(host.calls.filter((call) => call.args.path === "/ws/a.md").map((call) => call.cmd).slice(-2)).toEqual([
      "fs_file_info",
      "fs_write_file",
    ]);
    store.getState().updateTabContent("/ws/a.md", "again");
    host.answers.push(false);
    await store.getState().saveActiveTab();
    expect(host.questions).toEqual(['"a.md" was changed on disk after it was opened here. Replace it with your edits?']);
    expect(host.text("/ws/a.md")).toBe("them");
  });

  it("saves the other tabs when one changed on disk is kept", async () => {
    for (const name of ["a", "b"]) {
      host.writeText(`/ws/${name}.md`, name);
      await store.getState().openFile(`/ws/${name}.md`);
      store.getState().updateTabContent(`/ws/${name}.md`, `${name}2`);
    }
    host.writeText("/ws/a.md", "changed elsewhere");
    await store.getState().saveAllTabs();
    expect([host.text("/ws/a.md"), host.text("/ws/b.md")]).toEqual(["changed elsewhere", "b2"]);
    expect(state().tabs.map((tab) => tab.dirty)).toEqual([true, false]);
  });

  it("keeps a tab dirty when it was edited while its write was under way", async () => {
    host.writeText("/ws/a.md", "old");
    await store.getState().openFile("/ws/a.md");
    store.getState().updateTabContent("/ws/a.md", "saved");
    const release = host.hold("fs_write_file");
    const saving = store.getState().saveActiveTab();
    await vi.waitFor(() => expect(host.calls.some((call) => call.cmd === "fs_write_file")).toBe(true));
    store.getState().updateTabContent("/ws/a.md", "newer");
    release();
    await saving;
    expect(host.text("/ws/a.md")).toBe("saved");
    expect(state().tabs[0]).toMatchObject({ lastSavedContent: "saved", dirty: true });
  });

  it("marks each tab saved as soon as its own write succeeds", async () => {
    for (const name of ["a", "b", "c"]) {
      host.writeText(`/ws/${name}.md`, name);
      await store.getState().openFile(`/ws/${name}.md`);
      store.getState().updateTabContent(`/ws/${name}.md`, `${name}2`);
    }
    host.failWrites.add("/ws/b.md");
    await expect(store.getState().saveAllTabs()).rejects.toThrow("Permission denied (os error 13)");
    expect(state().tabs.map((tab) => tab.dirty)).toEqual([false, true, true]);
    expect(host.text("/ws/a.md")).toBe("a2");
    expect(host.text("/ws/c.md")).toBe("c");
  });

  it("makes one tab when a file is opened twice while its read is pending", async () => {
    host.writeText("/ws/a.md", "A");
    const release = host.hold("fs_read_file");
    const both = Promise.all([store.getState().openFile("/ws/a.md"), store.getState().openFile("/ws//a.md")]);
    release();
    await both;
    expect(tabPaths()).toEqual(["/ws/a.md"]);
    expect(host.calls.filter((call) => call.cmd === "fs_read_file" && call.args.path === "/ws/a.md")).toHaveLength(1);
  });

  it("only activates an open tab, keeping its unsaved text", async () => {
    host.writeText("/ws/a.md", "A");
    host.writeText("/ws/b.md", "B");
    await store.getState().openFile("/ws/a.md");
    store.getState().updateTabContent("/ws/a.md", "edited");
    await store.getState().openFile("/ws/b.md");
    await store.getState().openFile("/ws/a.md");
    expect(state().activeTabId).toBe("/ws/a.md");
    expect(state().tabs[0].content).toBe("edited");
  });

  // Opening them as text would change their bytes at the next save; a huge one is not even read.
  it.each([
    ["png.png", bytes(0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 0x0d), /not valid UTF-8 text/],
    ["latin1.txt", bytes(0x63, 0x61, 0x66, 0xe9, 0x0a), /not valid UTF-8 text/],
    ["utf16.txt", bytes(0x68, 0, 0x69, 0), /it holds NUL bytes/],
    ["odd.txt", bytes(0xff, 0xfe, 0x68, 0, 0x69), /not valid UTF-16 LE text/],
    ["big.log", new Uint8Array(EDIT_SIZE_LIMIT + 1).fill(0x61), /at 6\.0 MiB \(6,291,457 bytes\) it is too large/],
  ])("refuses %s with the reason, makes no tab and leaves it as it is", async (name, data, reason) => {
    const path = `/ws/${name}`;
    host.files.set(path, data);
    await expect(store.getState().openFile(path)).rejects.toThrow(reason);
    expect(state().tabs).toEqual([]);
    await store.getState().saveAllTabs();
    expect(host.files.get(path)).toBe(data);
    if (name === "big.log") expect(host.calls.filter((call) => call.args.path === path).map((call) => call.cmd)).toEqual(["fs_file_info"]);
  });

  it("leaves a remembered file out of the reopened tabs once it is no longer text", async () => {
    host.writeText("/ws/a.md", "A");
    host.files.set("/ws/b.txt", bytes(0x62, 0));
    host.writeText("/ws/.tindravel/session.json", JSON.stringify({ openPaths: ["/ws/b.txt", "/ws/a.md"], activePath: "/ws/b.txt" }));
    await store.getState().openWorkspace("/ws");
    expect(state().error).toBeNull();
    expect(tabPaths()).toEqual(["/ws/a.md"]);
  });

  it("passes a failed read to the caller without adding a tab", async () => {
    await expect(store.getState().openFile("/ws/missing.md")).rejects.toThrow("No such file or directory (os error 2)");
    expect(state().tabs).toEqual([]);
  });
});

describe("tabs", () => {
  beforeEach(async () => {
    for (const name of ["a", "b", "c"]) host.writeText(`/ws/${name}.md`, name);
    await store.getState().openWorkspace("/ws");
    for (const name of ["a", "b", "c"]) await store.getState().openFile(`/ws/${name}.md`);
  });

  it.each([
    ["the active last tab", "/ws/c.md", "/ws/c.md", "/ws/b.md"],
    ["an inactive tab", "/ws/a.md", "/ws/b.md", "/ws/a.md"],
  ])("closing %s", (_label, active, closed, expectedActive) => {
    store.getState().setActiveTab(active);
    store.getState().closeTab(closed);
    expect(tabPaths()).not.toContain(closed);
    expect(state().activeTabId).toBe(expectedActive);
  });
});

describe("changing entries", () => {
  beforeEach(async () => {
    host.writeText("/ws/keep.md", "precious");
    host.writeText("/ws/a/b/c.md", "c");
    host.writeText("/ws/a/b/d.md", "d");
    host.writeText("/ws/a/bc.md", "bc");
    await store.getState().openWorkspace("/ws");
  });

  it("creates untitled notes with unique names", async () => {
    await store.getState().createUntitledNote();
    await store.getState().createUntitledNote();
    expect(host.text("/ws/Untitled.md")).toBe("# Untitled\n\n");
    expect(host.text("/ws/Untitled 2.md")).toBe("# Untitled\n\n");
    expect(state().activeTabId).toBe("/ws/Untitled 2.md");
    expect(state().tree.map((entry) => entry.name)).toContain("Untitled 2.md");
  });

  it.each([
    ["creating", () => store.getState().createFile("/ws/a", "bc.md", "new")],
    ["renaming", () => store.getState().renameEntry("/ws/a/b/c.md", "d.md")],
    ["moving", () => store.getState().moveEntry("/ws/keep.md", "/ws/a")],
  ])("refuses %s onto an existing file and overwrites nothing", async (_label, act) => {
    host.writeText("/ws/a/keep.md", "other");
    await expect(act()).rejects.toThrow(/already exists/);
    expect(host.text("/ws/a/bc.md")).toBe("bc");
    expect(host.text("/ws/a/b/c.md")).toBe("c");
    expect(host.text("/ws/a/b/d.md")).toBe("d");
    expect(host.text("/ws/keep.md")).toBe("precious");
    expect(host.text("/ws/a/keep.md")).toBe("other");
  });

  it("retargets the tabs of a renamed folder and everything below it", async () => {
    await store.getState().openFile("/ws/a/b/c.md");
    await store.getState().openFile("/ws/a/bc.md");
    await store.getState().openFile("/ws/a/b/d.md");
    store.getState().updateTabContent("/ws/a/b/d.md", "edited");
    await store.getState().renameEntry("/ws/a/b", "z");
    expect(tabPaths()).toEqual(["/ws/a/z/c.md", "/ws/a/bc.md", "/ws/a/z/d.md"]);
    expect(state().tabs.map((tab) => tab.id)).toEqual(tabPaths());
    expect(state().activeTabId).toBe("/ws/a/z/d.md");
    await store.getState().saveActiveTab();
    expect(host.text("/ws/a/z/d.md")).toBe("edited");
    expect(host.dirs.has("/ws/a/b")).toBe(false);
  });

  it("renames a file tab and moves one keeping its name", async () => {
    await store.getState().openFile("/ws/keep.md");
    // Its editor stays: the key it is kept under does not change.
    const { editorKey } = state().tabs[0];
    await store.getState().renameEntry("/ws/keep.md", "  kept.md".trim());
    expect(state().tabs[0]).toMatchObject({ id: "/ws/kept.md", name: "kept.md", editorKey });
    await store.getState().moveEntry("/ws/kept.md", "/ws/a");
    expect(state().tabs[0]).toMatchObject({ id: "/ws/a/kept.md", path: "/ws/a/kept.md", name: "kept.md", editorKey });
    expect(state().activeTabId).toBe("/ws/a/kept.md");
    await store.getState().moveEntry("/ws/a/kept.md", "/ws/a");
    expect(host.text("/ws/a/kept.md")).toBe("precious");
  });

  // The text an editor holds for a moved tab reaches the tab under its new id, and only it.
  it.each([
    ["typed before, still converting", "before", true],
    ["typed before, written at once", "before", false],
    ["typed while the file moves, still converting", "during", true],
  ])("a moved tab keeps the text %s", async (_label, when, converting) => {
    await store.getState().openFile("/ws/a/bc.md");
    await store.getState().openFile("/ws/keep.md");
    const moving = host.hold("fs_move_path");
    const type = () => typedNotWritten(store, "/ws/keep.md", "typed", converting);
    const typedBefore = when === "before" ? type() : null;
    const moved = store.getState().moveEntry("/ws/keep.md", "/ws/a");
    await stillPending(moved);
    const moves = () => host.calls.filter((call) => call.cmd === "fs_move_path").length;
    // Nothing moves while the text is still converting.
    expect(moves()).toBe(when === "before" && converting ? 0 : 1);
    typedBefore?.finish();
    await stillPending(moved);
    if (when === "during") type();
    moving();
    await moved;
    expect(state().tabs.map((tab) => [tab.id, tab.content])).toEqual([
      ["/ws/a/bc.md", "bc"],
      ["/ws/a/keep.md", "typed"],
    ]);
    await store.getState().saveActiveTab();
    expect(host.text("/ws/a/keep.md")).toBe("typed");
    expect(host.files.has("/ws/keep.md")).toBe(false);
  });

  it("deleting a folder closes the tabs below it only", async () => {
    for (const path of ["/ws/a/b/c.md", "/ws/a/bc.md", "/ws/a/b/d.md"]) await store.getState().openFile(path);
    await store.getState().deleteEntry("/ws/a/b");
    expect(tabPaths()).toEqual(["/ws/a/bc.md"]);
    expect(state().activeTabId).toBe("/ws/a/bc.md");
    expect(host.files.has("/ws/a/b/c.md")).toBe(false);
  });
});

describe("named sessions", () => {
  const SESSIONS = "/ws/.tindravel/sessions.json";
  const sessionWrites = () => host.calls.filter((call) => call.cmd === "fs_write_file" && call.args.path === SESSIONS);

  beforeEach(async () => {
    for (const name of ["a", "b", "c"]) host.writeText(`/ws/${name}.md`, name);
    host.writeText(
      SESSIONS,
      JSON.stringify({
        sessions: [
          { name: "chapter 3 ", openPaths: ["/ws/c.md"], activePath: null, caretPositions: {}, savedAt: 1 },
          { name: "Notes", openPaths: ["/ws//b.md", "/ws/gone.md", "/ws/a.md"], activePath: "/ws/a.md", caretPositions: { "/ws/a.md": 1 } },
        ],
      }),
    );
    await store.getState().openWorkspace("/ws");
    await store.getState().openFile("/ws/a.md");
    await store.getState().openFile("/ws/c.md");
  });

  it("are read with the workspace, and a save under a name taken in another case replaces that session", async () => {
    expect(state().namedSessions.map((entry) => entry.name)).toEqual(["chapter 3", "Notes"]);
    store.getState().updateTabCaret("/ws/c.md", 2);
    await store.getState().saveNamedSession("  Chapter 3 ");
    const written = JSON.parse(host.text(SESSIONS)).sessions;
    expect(written.map((entry: NamedSession) => entry.name)).toEqual(["Chapter 3", "Notes"]);
    expect(written[0]).toMatchObject({ openPaths: ["/ws/a.md", "/ws/c.md"], activePath: "/ws/c.md", caretPositions: { "/ws/a.md": 0, "/ws/c.md": 2 } });
    expect(host.text(SESSIONS)).toBe(serializeNamedSessions(state().namedSessions));
  });

  it("switch to a session's tabs, saving dirty tabs first", async () => {
    store.getState().updateTabContent("/ws/c.md", "c edited");
    await store.getState().switchNamedSession("notes");
    expect(host.text("/ws/c.md")).toBe("c edited");
    expect(tabPaths()).toEqual(["/ws/b.md", "/ws/a.md"]);
    expect(state().activeTabId).toBe("/ws/a.md");
    expect(state().tabs[1].caretPosition).toBe(1);
  });

  it("stay where they are when a dirty tab's file changed on disk and is kept", async () => {
    store.getState().updateTabContent("/ws/c.md", "c edited");
    host.writeText("/ws/c.md", "changed elsewhere");
    await store.getState().switchNamedSession("notes");
    expect(host.questions).toHaveLength(1);
    expect(host.text("/ws/c.md")).toBe("changed elsewhere");
    expect(tabPaths()).toEqual(["/ws/a.md", "/ws/c.md"]);
  });

  it("save a tab edited while the session's files are read before the tabs are replaced", async () => {
    const release = host.hold("fs_read_file");
    const switching = store.getState().switchNamedSession("Notes");
    store.getState().updateTabContent("/ws/a.md", "a edited meanwhile");
    release();
    await switching;
    expect(host.text("/ws/a.md")).toBe("a edited meanwhile");
    expect(state().tabs.map((tab) => [tab.path, tab.content])).toEqual([
      ["/ws/b.md", "b"],
      ["/ws/a.md", "a edited meanwhile"],
    ]);
  });

  it("leave a workspace opened during a switch as it is", async () => {
    host.writeText("/other/x.md", "x");
    host.writeText("/other/.tindravel/session.json", JSON.stringify({ openPaths: ["/other/x.md"], activePath: "/other/x.md" }));
    const release = host.hold("fs_read_file");
    const switching = store.getState().switchNamedSession("Notes");
    const opening = store.getState().openWorkspace("/other");
    release();
    await Promise.all([switching, opening]);
    expect(state().rootPath).toBe("/other");
    expect(tabPaths()).toEqual(["/other/x.md"]);
  });

  it("keep the open tabs when a file of the session cannot be read", async () => {
    host.files.delete("/ws/b.md");
    await expect(store.getState().switchNamedSession("Notes")).rejects.toThrow("(os error 2)");
    expect(tabPaths()).toEqual(["/ws/a.md", "/ws/c.md"]);
  });

  it("are renamed and deleted, and a rename onto a taken name writes nothing", async () => {
    await store.getState().renameNamedSession("Notes", "notes");
    await store.getState().renameNamedSession("notes", " Chapter 3");
    expect(sessionWrites()).toHaveLength(1);
    expect(JSON.parse(host.text(SESSIONS)).sessions.map((entry: NamedSession) => entry.name)).toEqual(["chapter 3", "notes"]);
    await store.getState().deleteNamedSession("CHAPTER 3");
    await store.getState().deleteNamedSession("nothing");
    expect(sessionWrites()).toHaveLength(3);
    expect(JSON.parse(host.text(SESSIONS)).sessions.map((entry: NamedSession) => entry.name)).toEqual(["notes"]);
  });

  it("are left alone while the workspace is still being read", async () => {
    const release = host.hold("fs_list_tree");
    const opening = store.getState().openWorkspace("/ws");
    await store.getState().saveNamedSession("Early");
    release();
    await opening;
    expect(sessionWrites()).toHaveLength(0);
    expect(state().namedSessions.map((entry) => entry.name)).toEqual(["chapter 3", "Notes"]);
  });

  it("keep the new list and pass the failure on when the file cannot be written", async () => {
    host.failWrites.add(SESSIONS);
    await expect(store.getState().saveNamedSession("Draft")).rejects.toThrow("Permission denied (os error 13)");
    expect(state().namedSessions.map((entry) => entry.name)).toEqual(["chapter 3", "Draft", "Notes"]);
  });

  it.each([
    ["text that is not JSON", "{ broken"],
    ["JSON without a sessions list", '{"sessions": 3}'],
  ])("move a file holding %s aside before the first write, and say so", async (_label, text) => {
    host.writeText(SESSIONS, text);
    await store.getState().openWorkspace("/ws");
    expect(state().namedSessions).toEqual([]);
    expect(host.text(SESSIONS)).toBe(text);
    await store.getState().saveNamedSession("First");
    await store.getState().saveNamedSession("Second");
    expect(host.text("/ws/.tindravel/sessions.json.bak")).toBe(text);
    expect(JSON.parse(host.text(SESSIONS)).sessions.map((entry: NamedSession) => entry.name)).toEqual(["First", "Second"]);
    expect(state().error).toBe("The sessions file could not be read; it was kept as .tindravel/sessions.json.bak.");
  });
});

describe("reopening tabs", () => {
  it("reopens tabs at the start where a remembered caret is no position", async () => {
    const carets = JSON.parse('{"/ws/a.md": -2, "/ws/b.md": 1e999, "/ws/c.md": "3", "/ws/d.md": 2.5}') as Record<string, number>;
    const paths = ["/ws/a.md", "/ws/b.md", "/ws/c.md", "/ws/d.md"];
    paths.forEach((path) => host.writeText(path, "text"));
    const tree = normalizeTree(paths.map((path) => ({ children: [], isDirectory: false, name: path.slice(4), path })));
    const tabs = await reopenTabs(paths, carets, tree);
    expect(tabs.map((tab) => tab.caretPosition)).toEqual([0, 0, 0, 2.5]);
  });
});
