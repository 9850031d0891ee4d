import assert from "node:assert/strict";
import { mkdirSync, readFileSync, realpathSync, rmSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { startApp, tempDir } from "./harness.mjs";

let app;
let ws;
before(async () => {
  ws = realpathSync(tempDir("tv-ws-"));
  mkdirSync(join(ws, "notes", ".tindravel"), { recursive: true });
  writeFileSync(join(ws, "notes", "ideas.md"), "# Ideas\n\nGrüße\n");
  writeFileSync(join(ws, "notes", ".tindravel", "session.json"), "{}");
  writeFileSync(join(ws, "Readme.md"), "read me");
  app = await startApp();
});
after(async () => {
  await app?.close();
  rmSync(ws, { recursive: true, force: true });
});

test("the page lists a workspace tree and reads its files through the bridge", async () => {
  const listed = await app.invoke("fs_list_tree", { rootPath: ws });
  assert.deepEqual(listed, {
    value: [
      {
        children: [{ children: [], isDirectory: false, name: "ideas.md", path: `${ws}/notes/ideas.md` }],
        isDirectory: true,
        name: "notes",
        path: `${ws}/notes`,
      },
      { children: [], isDirectory: false, name: "Readme.md", path: `${ws}/Readme.md` },
    ],
  });
  // Key order as the page sees it (the driver's own transport does not keep it).
  const text = await app.execAsync(
    `const done = arguments[arguments.length - 1];
     window.__TINDRAVEL_IPC__.invoke("fs_list_tree", { rootPath: arguments[0] }).then(
       (value) => done(JSON.stringify(value[1])), (error) => done(String(error)));`,
    [ws],
  );
  assert.equal(text, JSON.stringify({ children: [], isDirectory: false, name: "Readme.md", path: `${ws}/Readme.md` }));

  assert.deepEqual(await app.invoke("fs_read_file", { path: `${ws}/notes/ideas.md` }), { value: "# Ideas\n\nGrüße\n" });
  // A write answers the size and last change (to the microsecond) of the file it left.
  const written = await app.invoke("fs_write_file", { path: `${ws}/new/draft.md`, contents: "draft" });
  const { mtimeNs } = statSync(join(ws, "new", "draft.md"), { bigint: true });
  assert.deepEqual(written, { value: { size: 5, modifiedMs: Number(mtimeNs / 1000n) / 1000 } });
  assert.equal(readFileSync(join(ws, "new", "draft.md"), "utf8"), "draft");
  assert.deepEqual(await app.invoke("fs_read_file", { path: `${ws}/../outside.md` }), {
    error: `Access denied: path is outside the workspace (${join(ws, "..", "outside.md")})`,
  });
});
