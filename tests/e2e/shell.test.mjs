import assert from "node:assert/strict";
import { mkdirSync, readFileSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { startApp, tempDir } from "./harness.mjs";

let app;
before(async () => {
  app = await startApp();
});
after(async () => {
  await app?.close();
});

test("the window shows the page, centred at its configured size", async () => {
  const title = await app.exec("return document.title");
  assert.equal(title, "Tindravel");
  assert.ok(await app.exec("return document.getElementById('root').childElementCount > 0"));
  const rect = await app.windowRect();
  assert.equal(rect.width, 1100);
  assert.equal(rect.height, 750);
});

test("an unknown command is refused with its name as called", async () => {
  assert.deepEqual(await app.invoke("no_such_command", {}), { error: "Command no_such_command not found" });
  assert.deepEqual(await app.invoke("api_status ", {}), { error: "Command api_status  not found" });
});

test("a plugin command without a grant is refused", async () => {
  const r = await app.invoke("plugin:window|set_title", { title: "x" });
  assert.match(r.error, /not allowed/);
});

test("the build stamp is written with its exact bytes", async () => {
  const stamp = readFileSync(join(app.xdg.XDG_DATA_HOME, "com.kelmorvane.tindravel", ".build-fingerprint"), "latin1");
  assert.match(stamp, /^0\.2\.1\+\d{10}$/);
});

test("the page's security policy header is served with the page", async () => {
  const csp = await app.execAsync(
    `const done = arguments[0];
     fetch("/index.html").then((r) => done(r.headers.get("content-security-policy")), (e) => done(String(e)));`,
  );
  assert.equal(
    csp,
    "default-src 'self'; script-src 'self' 'unsafe-inline'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob: https:; connect-src 'self' http://localhost:* http://127.0.0.1:* ws://localhost:* ws://127.0.0.1:* https: wss:; font-src 'self' data:; frame-src 'self' https://youtube.com https://*.youtube.com https://youtu.be https://*.youtu.be https://figma.com https://*.figma.com https://codepen.io https://*.codepen.io https://maps.google.com https://*.maps.google.com https://google.com/maps https://*.google.com/maps https://vimeo.com https://*.vimeo.com; media-src 'self' data: blob: https:",
  );
});

test("malformed bridge messages are refused and the host keeps answering", async () => {
  const results = await app.execAsync(
    `const done = arguments[0];
     const post = (m) => window.webkit.messageHandlers.ipc.postMessage(m).then(
       (v) => "resolved " + v, (e) => "rejected " + (e && e.message !== undefined ? e.message : e));
     Promise.all([post("not json"), post(42), post(JSON.stringify({ cmd: "api_status" })),
                  post(JSON.stringify([1, 2]))]).then(done);`,
  );
  assert.equal(results.length, 4);
  for (const r of results) assert.match(r, /^rejected /);
  assert.deepEqual(await app.invoke("no_such_command", {}), { error: "Command no_such_command not found" });
});

test("an argument error comes back with the exact text", async () => {
  assert.deepEqual(await app.invoke("fs_read_file_capped", { path: "/tmp/x" }), {
    error:
      "invalid args `maxBytes` for command `fs_read_file_capped`: command fs_read_file_capped missing required key maxBytes",
  });
});

test("the page lists a workspace and reads a file through the bridge", async () => {
  const ws = tempDir("tv-ws-");
  mkdirSync(join(ws, "notes"));
  writeFileSync(join(ws, "notes", "a.md"), "# A\n");
  writeFileSync(join(ws, "b.txt"), "bee");
  try {
    const tree = await app.invoke("fs_list_tree", { rootPath: ws });
    const real = realpathSync(ws);
    assert.deepEqual(tree.value.map((e) => [e.name, e.isDirectory, e.path]), [
      ["notes", true, `${real}/notes`],
      ["b.txt", false, `${real}/b.txt`],
    ]);
    assert.deepEqual(await app.invoke("fs_read_file", { path: `${real}/notes/a.md` }), { value: "# A\n" });
    const outside = await app.invoke("fs_read_file", { path: "/etc/hostname" });
    assert.match(outside.error, /^Access denied: path is outside the workspace \(/);
  } finally {
    rmSync(ws, { recursive: true, force: true });
  }
});

test("the settings store keeps values in a pretty-printed file", async () => {
  const rid = (await app.invoke("plugin:store|load", { path: "e2e-state.json" })).value;
  assert.equal(typeof rid, "number");
  assert.deepEqual(await app.invoke("plugin:store|set", { rid, key: "k", value: { a: [1, 2] } }), { value: null });
  assert.deepEqual(await app.invoke("plugin:store|get", { rid, key: "k" }), { value: [{ a: [1, 2] }, true] });
  await app.invoke("plugin:store|save", { rid });
  const file = join(app.xdg.XDG_CONFIG_HOME, "com.kelmorvane.tindravel", "e2e-state.json");
  assert.equal(readFileSync(file, "utf8").trimEnd(), JSON.stringify({ k: { a: [1, 2] } }, null, 2));
});

test("the file-system plugin reaches only its scope", async () => {
  const docs = join(app.home, "Documents");
  mkdirSync(docs, { recursive: true });
  writeFileSync(join(docs, "in.txt"), "inside");
  const inside = await app.invoke("plugin:fs|read_text_file", { path: join(docs, "in.txt") });
  const appData = join(app.xdg.XDG_CONFIG_HOME, "com.kelmorvane.tindravel", "note.txt");
  assert.deepEqual(await app.invoke("plugin:fs|write_text_file", { path: appData, data: "x" }), { value: null });
  assert.equal(readFileSync(appData, "utf8"), "x");
  assert.match((await app.invoke("plugin:fs|read_text_file", { path: "/etc/hostname" })).error, /forbidden path/);
  assert.match((await app.invoke("plugin:fs|remove", { path: appData })).error, /not allowed/);
  assert.deepEqual(inside, { value: "inside" });
});

// Last: it closes the window.
test("closing the window waits for the page's answer", async () => {
  await app.exec(`window.__closeAnswer = false; window.__closeAsked = 0;
    window.__TINDRAVEL_IPC__.onCloseRequested(() => { window.__closeAsked++; return window.__closeAnswer; });`);
  await app.invoke("plugin:window|close", {});
  await app.waitFor(() => app.exec("return window.__closeAsked === 1"), 5000, "the close question");
  await app.hostCaughtUp();
  assert.equal(await app.exec("return document.title"), "Tindravel");
  await app.exec("window.__closeAnswer = true");
  app.invoke("plugin:window|close", {}).catch(() => {});
  await app.waitFor(
    () => app.exec("return 1").then(() => false, () => true),
    5000,
    "the window to close",
  );
});
