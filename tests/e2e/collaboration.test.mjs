// Two instances of the program, each with its own HOME, editing one document through the relay
// that one of them runs.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { rmSync } from "node:fs";
import { after, before, test } from "node:test";
import { startApp } from "./harness.mjs";
import { folderReopening, openCollabBar, openWorkspace, typeAt, typeRoomId } from "./workspacePage.mjs";

const RELAY_HEALTH = "http://127.0.0.1:18436/health";
const TEXT = "Hello from the file";
const folders = [];
const apps = [];

const relayAnswers = () => fetch(RELAY_HEALTH).then((r) => r.ok, () => false);

// A workspace whose session reopens shared.md in the rich editor.
function workspace() {
  const ws = folderReopening("tv-collab-ws-", { "shared.md": `${TEXT}\n` }, "shared.md");
  folders.push(ws);
  return ws;
}

async function openEditor(env) {
  const app = await startApp({ env });
  apps.push(app);
  await openWorkspace(app, workspace());
  await app.waitFor(() => app.exec(`return document.querySelector(".rich-editor-content")?.textContent === arguments[0]`, [TEXT]), 15000, "the editor");
  return app;
}

const click = (app, selector, label) =>
  app.exec(
    `const found = [...document.querySelectorAll(arguments[0])].find((e) => arguments[1] === null || e.textContent.trim() === arguments[1]);
     found.click();`,
    [selector, label ?? null],
  );

async function joinRoom(app, typed) {
  await typeRoomId(app, typed);
  await click(app, "button", "Join");
}

const roomOf = (app) => app.exec(`return document.querySelector("[data-room-id]")?.textContent ?? null`);
const connected = (app) => app.exec(`return document.querySelector("[data-connected=yes]") !== null`);
const editorText = (app) => app.exec(`return document.querySelector(".rich-editor-content").textContent`);

// Types through the browser's own input path at the start or the end of the document.
const typeInDocument = (app, where, value) => typeAt(app, ".rich-editor-content", where, value);

// The page's alerts, which the host shows as native message boxes, are recorded on their way.
const recordMessages = (app) =>
  app.exec(
    `const alert = window.alert;
     window.__messages = [];
     window.alert = (message) => {
       window.__messages.push(message);
       alert(message);
     };`,
  );

const windowsTitled = (app, title) => {
  try {
    const env = { ...process.env, DISPLAY: app.display };
    return execFileSync("xdotool", ["search", "--name", `^${title}$`], { env }).toString().trim().split("\n");
  } catch {
    return [];
  }
};

// Runs `action` and closes the message box that it opens.
async function messageShown(app, action, expected) {
  const before = windowsTitled(app, "Tindravel");
  await action();
  await app.waitFor(() => app.exec("return window.__messages.length > 0"), 10000, "the message");
  assert.deepEqual(await app.exec("return window.__messages.splice(0)"), [expected]);
  const box = await app.waitFor(() => windowsTitled(app, "Tindravel").find((id) => !before.includes(id)), 5000, "the message box");
  const env = { ...process.env, DISPLAY: app.display };
  execFileSync("xdotool", ["windowfocus", "--sync", box], { env });
  execFileSync("xdotool", ["key", "--clearmodifiers", "Return"], { env });
  await app.waitFor(() => !windowsTitled(app, "Tindravel").includes(box), 5000, "the message box to close");
}

let joiner;

before(async () => {
  joiner = await openEditor({});
});

after(async () => {
  for (const app of apps) await app.close();
  for (const ws of folders) rmSync(ws, { recursive: true, force: true });
});

test("without the relay, start and join say the collaboration server is not available", async (t) => {
  if (await relayAnswers()) return t.skip("another program holds the relay's port");
  await recordMessages(joiner);
  await openCollabBar(joiner);
  await messageShown(
    joiner,
    () => click(joiner, "button", "Start Collab"),
    "Collaboration server is not available. Please wait for the app to finish loading and try again.",
  );
  await messageShown(joiner, () => joinRoom(joiner, "abc123"), "Collaboration server is not available.");
  await joiner.waitFor(() => joiner.exec(`return [...document.querySelectorAll("button")].some((b) => b.textContent === "Start Collab" && !b.disabled)`), 5000, "the buttons back");
  assert.equal(await roomOf(joiner), null);
});

test("two programs edit one document through the relay", async () => {
  const starter = await openEditor({ TINDRAVEL_COLLAB: "1" });
  await starter.waitFor(relayAnswers, 10000, "the relay");
  await openCollabBar(starter);
  await click(starter, "button", "Start Collab");
  const room = await starter.waitFor(() => roomOf(starter), 10000, "the room id");
  assert.match(room, /^[0-9A-Z]{6}$/);
  await starter.waitFor(() => connected(starter), 10000, "the starter's connection");

  await openCollabBar(joiner);
  await joinRoom(joiner, `  ${room.toLowerCase()} `);
  await joiner.waitFor(async () => (await roomOf(joiner)) === room, 10000, "the joined room");
  await joiner.waitFor(() => connected(joiner), 10000, "the joiner's connection");
  // Both opened the same file: the joiner shows the room's text once, not its own copy as well.
  await joiner.waitFor(async () => (await editorText(joiner)) === TEXT, 10000, "the room's text in the joiner");

  await typeInDocument(starter, "end", " and more");
  await joiner.waitFor(async () => (await editorText(joiner)) === `${TEXT} and more`, 10000, "the starter's typing in the joiner");
  await typeInDocument(joiner, "start", "Hi. ");
  await starter.waitFor(async () => (await editorText(starter)) === `Hi. ${TEXT} and more`, 10000, "the joiner's typing in the starter");
  assert.equal(await editorText(joiner), `Hi. ${TEXT} and more`);
});
