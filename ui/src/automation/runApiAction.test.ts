import { createFakeHost, type FakeHost } from "../test/fakeHost";
import { stillPending, typedNotWritten } from "../test/pendingEdit";
import { createWorkspaceStore } from "../workspace";
import { runApiAction } from "./runApiAction";

let host: FakeHost;
let store: ReturnType<typeof createWorkspaceStore>;

const state = () => store.getState();
const run = (action: string, params: unknown = {}) => runApiAction(action, params, store);
const writes = () => host.calls.filter((call) => /^fs_(write|create|move|delete)/.test(call.cmd));

// The workspace /ws with a.md open and active, b.md open, notes/c.md closed.
beforeEach(async () => {
  localStorage.clear();
  host = createFakeHost();
  host.install();
  store = createWorkspaceStore();
  host.writeText("/ws/a.md", "# A");
  host.writeText("/ws/b.md", "b");
  host.writeText("/ws/notes/c.md", "c");
  host.writeText("/ws/.hidden/x.md", "x");
  await run("openWorkspace", { path: "/ws" });
  await run("openFile", { path: "/ws/b.md" });
  await run("openFile", { path: "/ws/a.md" });
  host.calls.length = 0;
});

afterEach(() => {
  delete window.__TINDRAVEL_IPC__;
});

describe("reading the workspace", () => {
  it("reports the state with every tab in strip order", async () => {
    await run("setContent", { tabId: "/ws/b.md", content: "b😀" });
    await run("setFindReplaceOpen", { open: 1 });
    expect(await run("getState")).toEqual({
      rootPath: "/ws",
      activeTabId: "/ws/a.md",
      initialized: true,
      loading: false,
      error: null,
      findReplaceOpen: true,
      quickOpenOpen: false,
      tabs: [
        { id: "/ws/b.md", name: "b.md", path: "/ws/b.md", kind: "markdown", dirty: true, caretPosition: 0, contentLength: 3 },
        { id: "/ws/a.md", name: "a.md", path: "/ws/a.md", kind: "markdown", dirty: false, caretPosition: 0, contentLength: 3 },
      ],
    });
  });

  it("reports the tree without hidden entries, folders first", async () => {
    const { tree } = (await run("getTree")) as { tree: { name: string; children: unknown[] }[] };
    expect(tree.map((entry) => entry.name)).toEqual(["notes", "a.md", "b.md"]);
    expect(tree[0].children).toEqual([{ children: [], isDirectory: false, name: "c.md", path: "/ws/notes/c.md" }]);
  });

  it.each([
    ["the active tab without a tab id", {}, { id: "/ws/a.md", content: "# A" }],
    ["the active tab for a tab id that is not text", { tabId: 5 }, { id: "/ws/a.md", content: "# A" }],
    ["the named tab", { tabId: "/ws/b.md" }, { id: "/ws/b.md", content: "b" }],
    ["nulls for a tab that is not open", { tabId: "/ws/notes/c.md" }, { id: null, content: null }],
  ])("gives the content of %s", async (_label, params, expected) => {
    expect(await run("getContent", params)).toEqual(expected);
  });

  it("reports the empty store before any workspace is open", async () => {
    store = createWorkspaceStore();
    expect(await run("getState")).toMatchObject({ rootPath: null, activeTabId: null, tabs: [] });
    expect(await run("getTree")).toEqual({ tree: [] });
    expect(await run("getContent")).toEqual({ id: null, content: null });
  });
});

// An edit typed before a request is part of what it sees, whether its editor writes the text at
// once or is still converting a long document in slices when the request comes.
describe("texts an editor has not written out yet", () => {
  it.each([
    ["written at once", false],
    ["still converting", true],
  ])("are read and replaced as typed: %s", async (_label, converting) => {
    const typed = typedNotWritten(store, "/ws/b.md", "b typed", converting);
    const read = run("getContent", { tabId: "/ws/b.md" });
    const replaced = run("setContent", { tabId: "/ws/b.md", content: "from a script" });
    expect(await stillPending(read)).toBe(converting);
    typed.finish();
    expect(await read).toEqual({ id: "/ws/b.md", content: "b typed" });
    expect(await replaced).toEqual({ ok: true });
    expect(state().tabs.find((tab) => tab.id === "/ws/b.md")?.content).toBe("from a script");
    expect(await run("getContent", { tabId: "/ws/b.md" })).toEqual({ id: "/ws/b.md", content: "from a script" });
  });
});

describe("changing the workspace", () => {
  it.each([
    {
      action: "openFile",
      params: { path: "/ws//notes\\c.md" },
      result: { ok: true, activeTabId: "/ws/notes/c.md" },
      check: () => expect(state().tabs.map((tab) => tab.id)).toEqual(["/ws/b.md", "/ws/a.md", "/ws/notes/c.md"]),
    },
    {
      action: "createNote",
      params: {},
      result: { ok: true, activeTabId: "/ws/Untitled.md" },
      check: () => expect(host.text("/ws/Untitled.md")).toBe("# Untitled\n\n"),
    },
    {
      action: "createFile",
      params: { parentPath: "/ws/notes", name: "t.md", template: null },
      result: { ok: true },
      check: () => expect(host.text("/ws/notes/t.md")).toBe(""),
    },
    {
      action: "createFile",
      params: { parentPath: "/ws", name: "n.txt", template: 42 },
      result: { ok: true },
      check: () => expect([host.text("/ws/n.txt"), state().activeTabId]).toEqual(["42", "/ws/n.txt"]),
    },
    {
      action: "createFolder",
      params: { parentPath: "/ws", name: "drafts" },
      result: { ok: true },
      check: () => expect(state().tree[0]).toMatchObject({ name: "drafts", isDirectory: true }),
    },
    {
      action: "rename",
      params: { path: "/ws/a.md", nextName: "z.md" },
      result: { ok: true },
      check: () => {
        expect([host.files.has("/ws/a.md"), host.text("/ws/z.md")]).toEqual([false, "# A"]);
        expect(state().activeTabId).toBe("/ws/z.md");
      },
    },
    {
      action: "move",
      params: { sourcePath: "/ws/b.md", targetDirectoryPath: "/ws/notes" },
      result: { ok: true },
      check: () => expect(state().tabs.map((tab) => tab.id)).toEqual(["/ws/notes/b.md", "/ws/a.md"]),
    },
    {
      action: "delete",
      params: { path: "/ws/a.md" },
      result: { ok: true },
      check: () => {
        expect(host.files.has("/ws/a.md")).toBe(false);
        expect([state().tabs.length, state().activeTabId]).toEqual([1, "/ws/b.md"]);
      },
    },
    {
      action: "closeTab",
      params: { tabId: "/ws/a.md" },
      result: { ok: true },
      check: () => expect(state().activeTabId).toBe("/ws/b.md"),
    },
    {
      action: "setActiveTab",
      params: { tabId: "/ws/b.md" },
      result: { ok: true },
      check: () => expect(state().activeTabId).toBe("/ws/b.md"),
    },
    {
      action: "setCaret",
      params: { tabId: "/ws/a.md", position: "12" },
      result: { ok: true },
      check: () => expect(state().tabs[1].caretPosition).toBe(12),
    },
    {
      action: "setOutline",
      params: { tabId: "/ws/a.md", outline: [{ id: "h", level: 1, position: 0, text: "A" }] },
      result: { ok: true },
      check: () => expect(state().tabs[1].outline).toHaveLength(1),
    },
    {
      action: "setQuickOpenOpen",
      params: { open: "yes" },
      result: { ok: true },
      check: () => expect(state().quickOpenOpen).toBe(true),
    },
    {
      action: "setQuickOpenQuery",
      params: { query: 7 },
      result: { ok: true },
      check: () => expect(state().quickOpenQuery).toBe("7"),
    },
    {
      action: "refreshTree",
      params: null,
      result: { ok: true },
      check: () => expect(host.calls.map((call) => call.cmd)).toEqual(["fs_list_tree"]),
    },
  ])("$action $params", async ({ action, params, result, check }) => {
    expect(await run(action, params)).toEqual(result);
    check();
  });

  it("sets content, then saves the active tab and all tabs", async () => {
    await run("setContent", { tabId: "/ws/a.md", content: "new a" });
    await run("setContent", { tabId: "/ws/b.md", content: "new b" });
    expect(await run("saveActive")).toEqual({ ok: true });
    expect([host.text("/ws/a.md"), host.text("/ws/b.md")]).toEqual(["new a", "b"]);
    expect(await run("saveAll")).toEqual({ ok: true });
    expect(host.text("/ws/b.md")).toBe("new b");
    expect(state().tabs.map((tab) => tab.dirty)).toEqual([false, false]);
  });

  it("opens another workspace and reports its root", async () => {
    host.writeText("/other/x.md", "x");
    expect(await run("openWorkspace", { path: "\\other" })).toEqual({ ok: true, rootPath: "/other" });
    expect(state()).toMatchObject({ tabs: [], error: null });
    expect(state().tree.map((entry) => entry.name)).toEqual(["x.md"]);
  });
});

describe("loose parameters", () => {
  it.each([
    ["a position that is no number", "abc", 0],
    ["an absent position", undefined, 0],
    ["an infinite position", "Infinity", 0],
    ["a numeric position", 7, 7],
  ])("setCaret with %s", async (_label, position, expected) => {
    await run("setCaret", { tabId: "/ws/a.md", position: 3 });
    await run("setCaret", { tabId: "/ws/a.md", position });
    expect(state().tabs[1].caretPosition).toBe(expected);
  });

  it("keeps only an array as the outline", async () => {
    await run("setOutline", { tabId: "/ws/a.md", outline: [{ id: "h", level: 1, position: 0, text: "A" }] });
    await run("setOutline", { tabId: "/ws/a.md", outline: { id: "h" } });
    expect(state().tabs[1].outline).toEqual([]);
  });

  it.each([
    [false, false],
    [0, false],
    ["", false],
    [null, false],
    [undefined, false],
    [true, true],
    ["false", true],
    [[], true],
  ])("takes open %j as %s", async (open, expected) => {
    store.getState().setFindReplaceOpen(!expected);
    await run("setFindReplaceOpen", open === undefined ? {} : { open });
    expect(state().findReplaceOpen).toBe(expected);
  });

  it.each([
    [undefined, ""],
    [null, ""],
    ["", ""],
    [false, "false"],
  ])("takes query %j as %j", async (query, expected) => {
    store.getState().setQuickOpenQuery("before");
    await run("setQuickOpenQuery", query === undefined ? {} : { query });
    expect(state().quickOpenQuery).toBe(expected);
  });

  it("accepts the empty text as a required string", async () => {
    expect(await run("setContent", { tabId: "/ws/a.md", content: "" })).toEqual({ ok: true });
    expect(state().tabs[1]).toMatchObject({ content: "", dirty: true });
  });
});

describe("refusals", () => {
  it.each([
    ["openWorkspace", {}, "path"],
    ["openFile", { path: 3 }, "path"],
    ["createFile", { name: "x.md" }, "parentPath"],
    ["createFile", { parentPath: "/ws", name: null, template: "t" }, "name"],
    ["createFolder", { parentPath: ["/ws"], name: "x" }, "parentPath"],
    ["setContent", { tabId: "/ws/a.md" }, "content"],
    ["setContent", { content: "x" }, "tabId"],
    ["setCaret", { position: 1 }, "tabId"],
    ["setOutline", { tabId: { id: "/ws/a.md" }, outline: [] }, "tabId"],
    ["closeTab", { tabId: 1 }, "tabId"],
    ["setActiveTab", {}, "tabId"],
    ["rename", {}, "path"],
    ["rename", { path: "/ws/a.md" }, "nextName"],
    ["move", { sourcePath: "/ws/a.md", targetDirectoryPath: true }, "targetDirectoryPath"],
    ["delete", { path: null }, "path"],
    ["delete", ["/ws/a.md"], "path"],
    ["openFile", "/ws/a.md", "path"],
  ])("%s with %j is refused for its first bad param, touching nothing", async (action, params, key) => {
    const before = state();
    await expect(run(action, params)).rejects.toThrow(`Missing or invalid string param: ${key}`);
    expect(state()).toBe(before);
    expect(host.calls).toEqual([]);
  });

  it.each(["getstate", "GetState", "", "toString", "constructor", "getState "])("refuses the unknown action %j", async (action) => {
    await expect(run(action)).rejects.toThrow(`Unknown action: ${action}`);
  });

  it.each([
    ["setActiveTab", { tabId: "/ws/notes/c.md" }],
    ["closeTab", { tabId: "/ws/A.md" }],
    ["setContent", { tabId: "/ws/gone.md", content: "lost" }],
  ])("%s for a tab that is not open fails and changes nothing", async (action, params) => {
    const before = state();
    await expect(run(action, params)).rejects.toThrow(`No open tab has the id: ${params.tabId}`);
    expect(state()).toBe(before);
  });

  it("refuses a folder that cannot be opened and keeps the open workspace", async () => {
    await run("setContent", { tabId: "/ws/a.md", content: "unsaved" });
    const before = state();
    await expect(run("openWorkspace", { path: "/nowhere" })).rejects.toThrow(/^Cannot register workspace root '\/nowhere'/);
    expect(state()).toBe(before);
  });

  it("reports an open that failed after the folder was found", async () => {
    const ipc = window.__TINDRAVEL_IPC__!;
    window.__TINDRAVEL_IPC__ = {
      ...ipc,
      invoke: (cmd, args) => (cmd === "fs_list_tree" ? Promise.reject("Permission denied (os error 13)") : ipc.invoke(cmd, args)),
    };
    await expect(run("openWorkspace", { path: "/ws/notes" })).rejects.toThrow("Permission denied (os error 13)");
    expect(state()).toMatchObject({ rootPath: "/ws/notes", error: "Permission denied (os error 13)" });
  });

  it("creates no note without a workspace", async () => {
    store = createWorkspaceStore();
    await expect(run("createNote")).rejects.toThrow("No workspace is open");
    expect(writes()).toEqual([]);
    expect(state().tabs).toEqual([]);
  });

  it.each([
    ["openFile", { path: "/ws/missing.md" }, "No such file or directory (os error 2)"],
    ["delete", { path: "/ws/missing.md" }, "No such file or directory (os error 2)"],
    ["rename", { path: "/ws/a.md", nextName: "b.md" }, '"b.md" already exists in /ws'],
    ["createFile", { parentPath: "/ws", name: "a.md", template: "x" }, '"a.md" already exists in /ws'],
  ])("%s passes the store's failure on unchanged", async (action, params, message) => {
    await expect(run(action, params)).rejects.toThrow(message);
    expect(host.text("/ws/a.md")).toBe("# A");
  });
});
