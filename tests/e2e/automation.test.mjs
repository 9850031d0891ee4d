// The automation API driven over HTTP against the real program: the host forwards each request to
// the page, whose workspace store does the work on real files.
import assert from "node:assert/strict";
import { existsSync, readFileSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { connectApi } from "./apiClient.mjs";
import { startApp, tempDir } from "./harness.mjs";

let app;
let ws;
let base;
let api;

const tabPath = (id, rest) => `/api/tabs/${encodeURIComponent(id)}/${rest}`;

before(async () => {
  ws = realpathSync(tempDir("tv-api-ws-"));
  writeFileSync(join(ws, "keep.md"), "keep me");
  app = await startApp({ env: { TINDRAVEL_API: "1" } });
  ({ base, api } = await connectApi(app));
});

after(async () => {
  await app?.close();
  rmSync(ws, { recursive: true, force: true });
});

test("a client drives the workspace over HTTP: open, create, edit, save, read, rename, delete", async () => {
  assert.deepEqual(await api("POST", "/api/workspace/open", { path: ws }), {
    status: 200,
    body: { ok: true, data: { ok: true, rootPath: ws } },
  });

  const note = join(ws, "Untitled.md");
  assert.deepEqual(await api("POST", "/api/notes"), { status: 201, body: { ok: true, data: { activeTabId: note, ok: true } } });
  assert.equal(readFileSync(note, "utf8"), "# Untitled\n\n");

  const content = "# Plan\n\nWritten by a script — ünïcode.";
  assert.deepEqual(await api("POST", tabPath(note, "content"), { content }), { status: 200, body: { ok: true, data: { ok: true } } });
  let state = (await api("GET", "/api/state")).body.data;
  assert.deepEqual(state.tabs.map((tab) => [tab.id, tab.dirty, tab.contentLength]), [[note, true, content.length]]);

  assert.equal((await api("POST", "/api/save")).body.data.ok, true);
  assert.equal(readFileSync(note, "utf8"), content);
  state = (await api("GET", "/api/state")).body.data;
  assert.deepEqual({ ...state, tabs: state.tabs.map((tab) => tab.dirty) }, {
    activeTabId: note,
    error: null,
    findReplaceOpen: false,
    initialized: true,
    loading: false,
    quickOpenOpen: false,
    rootPath: ws,
    tabs: [false],
  });
  assert.deepEqual((await api("GET", tabPath(note, "content"))).body.data, { content, id: note });
  assert.deepEqual((await api("GET", "/api/content")).body.data, { content, id: note });

  const renamed = join(ws, "plan.md");
  assert.deepEqual((await api("POST", "/api/entries/rename", { path: note, nextName: "plan.md" })).body.data, { ok: true });
  assert.equal(existsSync(note), false);
  assert.equal(readFileSync(renamed, "utf8"), content);
  const tree = (await api("GET", "/api/tree")).body.data.tree;
  assert.deepEqual(tree.map((entry) => entry.name), ["keep.md", "plan.md"]);
  assert.equal((await api("GET", "/api/state")).body.data.activeTabId, renamed);

  assert.deepEqual((await api("POST", "/api/entries/delete", { path: renamed })).body.data, { ok: true });
  assert.equal(existsSync(renamed), false);
  state = (await api("GET", "/api/state")).body.data;
  assert.deepEqual([state.tabs, state.activeTabId], [[], null]);
  assert.equal(readFileSync(join(ws, "keep.md"), "utf8"), "keep me");
});

test("refusals come back as the page's error inside a successful reply", async () => {
  await api("POST", "/api/workspace/open", { path: ws });
  const cases = [
    [{ action: "noSuchAction", params: {} }, "Unknown action: noSuchAction"],
    [{ action: "GetState" }, "Unknown action: GetState"],
    [{ action: "openFile", params: { path: 5 } }, "Missing or invalid string param: path"],
    [{ action: "rename", params: {} }, "Missing or invalid string param: path"],
    [{ action: "setActiveTab", params: { tabId: join(ws, "nowhere.md") } }, `No open tab has the id: ${join(ws, "nowhere.md")}`],
  ];
  for (const [request, error] of cases) {
    assert.deepEqual(await api("POST", "/api/action", request), { status: 200, body: { ok: true, data: { error } } }, request.action);
  }
  const outside = await api("POST", "/api/files/open", { path: "/etc/hostname" });
  assert.match(outside.body.data.error, /^Access denied: path is outside the workspace/);
});

test("a folder that cannot be opened is reported and the open workspace stays", async () => {
  await api("POST", "/api/workspace/open", { path: ws });
  await api("POST", "/api/files/open", { path: join(ws, "keep.md") });
  await api("POST", tabPath(join(ws, "keep.md"), "content"), { content: "unsaved edit" });
  const missing = join(ws, "missing-folder");
  const reply = await api("POST", "/api/workspace/open", { path: missing });
  assert.equal(reply.status, 200);
  assert.match(reply.body.data.error, /^Cannot register workspace root/);
  const state = (await api("GET", "/api/state")).body.data;
  assert.deepEqual([state.rootPath, state.tabs.map((tab) => [tab.id, tab.dirty])], [ws, [[join(ws, "keep.md"), true]]]);
});

test("requests without the token reach nothing", async () => {
  const response = await fetch(`${base}/api/state`);
  assert.equal(response.status, 401);
});
