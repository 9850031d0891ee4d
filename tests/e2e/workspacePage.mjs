// Steps on the page shared by the editor tests and benchmarks.
import { execFileSync } from "node:child_process";
import { mkdirSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { startApp, tempDir, WAIT_LIMIT_MS } from "./harness.mjs";

// The workspace is remembered and the page loaded again: the shell opens it at start.
export async function openWorkspace(app, root) {
  await app.exec(
    `localStorage.setItem("tindravel.workspace.root", arguments[0]);
     localStorage.setItem("tindravel-onboarded", "1");
     location.reload();`,
    [root],
  );
  await app.waitFor(() => app.exec("return document.querySelectorAll('.tl-tree-row').length > 0"), 15000, "the tree");
}

// A new temporary folder holding `files` (name → text or bytes).
export function folderWith(prefix, files) {
  const ws = tempDir(prefix);
  for (const [name, content] of Object.entries(files)) writeFileSync(join(ws, name), content);
  return ws;
}

// A new temporary folder, by its real path, holding `files`, whose session reopens `open` in the
// editor at start.
export function folderReopening(prefix, files, open) {
  const ws = realpathSync(folderWith(prefix, files));
  const path = join(ws, open);
  mkdirSync(join(ws, ".tindravel"));
  writeFileSync(join(ws, ".tindravel", "session.json"), JSON.stringify({ activePath: path, caretPositions: {}, openPaths: [path], goals: {} }));
  return ws;
}

// The program started with `ws` open as its workspace; closed again if the folder does not open.
export async function startIn(ws) {
  const app = await startApp();
  try {
    await openWorkspace(app, ws);
  } catch (error) {
    await app.close();
    throw error;
  }
  return app;
}

// The program closed and its folder removed, whichever of them a failed start left.
export async function closeAndRemove(app, ws) {
  await app?.close();
  if (ws) rmSync(ws, { recursive: true, force: true });
}

export const clickButton = (app, label) =>
  app.exec(
    `const button = [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === arguments[0]);
     button.click();`,
    [label],
  );

// Shows the collaboration bar unless it is shown already.
export const openCollabBar = (app) => app.exec(`document.querySelector("[title='Start or join collaborative session']")?.click()`);

// Fills a text box or text area as typing would, through the value its page code reads.
export const fillField = (app, selector, value) =>
  app.exec(
    `const field = document.querySelector(arguments[0]);
     Object.getOwnPropertyDescriptor(Object.getPrototypeOf(field), "value").set.call(field, arguments[1]);
     field.dispatchEvent(new Event("input", { bubbles: true }));`,
    [selector, value],
  );

// Opens the collaboration bar's join form and types a room id into it.
export async function typeRoomId(app, typed) {
  await clickButton(app, "Join Room");
  await fillField(app, "input[placeholder='Room ID']", typed);
}

// Clicks a tree row by its name, or one of its actions ("rename", "del") when given.
export const clickRow = (app, name, action) =>
  app.exec(
    `const row = [...document.querySelectorAll('.tl-tree-row')].find((r) => r.querySelector('.tl-tree-name').textContent === arguments[0]);
     const target = arguments[1] ? [...row.querySelectorAll('.tl-tree-action')].find((a) => a.textContent === arguments[1]) : row;
     target.click();`,
    [name, action ?? null],
  );

// Types at the start (or end) of the first text of an editable element, through the browser's
// own input path.
export const typeAt = (app, selector, where, value) =>
  app.exec(
    `const root = document.querySelector(arguments[0]);
     root.focus();
     const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
     let node = walker.nextNode();
     if (arguments[1] === "end") { let last = node; while ((node = walker.nextNode())) last = node; node = last; }
     document.getSelection().collapse(node, arguments[1] === "end" ? node.length : 0);
     document.execCommand("insertText", false, arguments[2]);`,
    [selector, where, value],
  );

// Opens a file by its row in the tree and waits until its tab is the active one and `ready`
// (a selector) is on the page.
export async function openFile(app, name, ready = ".rich-editor-content p") {
  await app.waitFor(
    () =>
      app.exec(
        `const row = [...document.querySelectorAll(".tl-tree-row")].find((r) => r.textContent.includes(arguments[0]));
         row?.click();
         return !!row;`,
        [name],
      ),
    15000,
    `the tree row of ${name}`,
  );
  await app.waitFor(
    () =>
      app.exec(
        `return !!document.querySelector(".editor-tab.is-active")?.textContent.includes(arguments[0]) &&
           document.querySelector(arguments[1]) !== null`,
        [name, ready],
      ),
    15000,
    `the editor of ${name}`,
  );
}

// Runs `body` in the page with one of the page's stores, found among the main script's exports
// by a member of its state, as `store` and the given values as `args`; answers what `body` returns.
async function withPageStore(app, member, body, args) {
  const result = await app.execAsync(
    `const done = arguments[arguments.length - 1];
     const args = [...arguments].slice(0, -1);
     (async () => {
       for (const script of document.querySelectorAll('script[type="module"][src]')) {
         const exported = Object.values(await import(script.src));
         const store = exported.find((value) => typeof value?.getState === "function" && ${JSON.stringify(member)} in (value.getState() ?? {}));
         if (store) return (function (store, args) { ${body} })(store, args);
       }
       throw new Error("no store with ${member}");
     })().then((value) => done({ value }), (error) => done({ error: String(error) }));`,
    args,
  );
  if ("error" in result) throw new Error(result.error);
  return result.value;
}

export const withDocumentStore = (app, body, args = []) => withPageStore(app, "showSuggestingPanel", body, args);
export const withWorkspaceStore = (app, body, args = []) => withPageStore(app, "namedSessions", body, args);

// Answers the native question titled `title` with its Yes or No button; returns once the host
// has handled what the page did with the answer.
export async function answerQuestion(app, title, yes) {
  const env = { ...process.env, DISPLAY: app.display };
  const xdotool = (...args) => execFileSync("xdotool", args, { env, timeout: WAIT_LIMIT_MS }).toString();
  const id = xdotool("search", "--sync", "--name", `^${title}$`).trim().split("\n")[0];
  xdotool("windowfocus", "--sync", id);
  xdotool("key", "--clearmodifiers", yes ? "alt+y" : "alt+n");
  // The host answers the page before it takes the question down.
  await app.waitFor(
    () => {
      try {
        xdotool("search", "--name", `^${title}$`);
        return false;
      } catch {
        return true;
      }
    },
    WAIT_LIMIT_MS,
    `the question ${title} to close`,
  );
  await app.hostCaughtUp();
}

// The page has no call that collects garbage, so it makes short-lived garbage, a tick at a time,
// enough for the collector to run. Garbage that dies at once only brings young-generation
// collections about: what had lived long (a closed editor) waits for the engine's own timer to run
// a full collection, now and then for over a minute. `lasting` garbage lives a few ticks, long
// enough to be moved to the old generation, whose growth then brings a full collection about; the
// process keeps some of that memory for a while after.
export const collectGarbage = (app, lasting = false) =>
  app.execAsync(`const [lasting, done] = arguments;
    const living = [];
    let rounds = 0;
    const round = () => {
      const garbage = [];
      for (let i = 0; i < 100000; i++) garbage.push({ i, text: "garbage " + i });
      if (lasting) living.push(garbage);
      if (living.length > 3) living.shift();
      if (++rounds < 30) setTimeout(round, 0);
      else done();
    };
    round();`, [lasting]);

// Weak references to the shown rich editor, its element and its document.
export const watchShownEditor = (app) =>
  app.exec(`const dom = document.querySelector(".rich-editor-content");
    (window.__released ??= []).push([dom.editor, dom, dom.editor.state.doc].map((held) => new WeakRef(held)));`);

// Collects until every watched editor, element and document is gone, or the limit passes (each
// try makes garbage again: collections run when the collector decides; none is made once they are
// gone); answers how many of them are still held. After the first third of the limit the garbage
// is lasting, so that a full collection has run before anything is called held.
export async function collectWatched(app, limitMs = 60000) {
  const held = () => app.exec(`return window.__released.flat().filter((ref) => ref.deref() !== undefined).length`);
  let left = await held();
  if (left === 0) return 0;
  const lastingFrom = Date.now() + limitMs / 3;
  await app
    .waitFor(async () => (await collectGarbage(app, Date.now() > lastingFrom), (left = await held()) === 0), limitMs, "the collection")
    .catch(() => undefined);
  return left;
}

// A long Markdown document of `count` blocks: paragraphs of `paragraph` with their number, a
// heading now and then and a short list.
export const longMarkdown = (count, paragraph) =>
  `# Long\n\n${Array.from({ length: count }, (_, i) => (i % 20 === 0 ? `## Chapter ${i}` : i % 7 === 0 ? `- item ${i}\n- item ${i + 1}` : `${paragraph} ${i}`)).join("\n\n")}\n`;
