import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { realpathSync, rmSync } from "node:fs";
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

test("Ctrl+Shift+Space tells the page once per press", async () => {
  await app.exec(
    `window.__quickCapture = [];
     window.__TINDRAVEL_IPC__.listen("quick-capture-open", (p) => window.__quickCapture.push(p));`,
  );
  assert.doesNotMatch(app.stderr(), /Failed to register global shortcut/);
  execFileSync("xdotool", ["key", "ctrl+shift+space"], { env: { ...process.env, DISPLAY: app.display } });
  const seen = await app.waitFor(
    () => app.exec("return window.__quickCapture.length ? window.__quickCapture : null"),
    5000,
    "the quick-capture event",
  );
  assert.deepEqual(seen, [null]);
  // The release that follows sends nothing.
  await app.hostCaughtUp();
  assert.deepEqual(await app.exec("return window.__quickCapture"), [null]);
});

test("git_resolve_repo answers the repository and branch through the bridge", async () => {
  const dir = tempDir("tv-git-");
  try {
    const git = (...args) => execFileSync("git", ["-c", "user.name=t", "-c", "user.email=t@e.invalid", ...args], { cwd: dir });
    git("init", "-q", "-b", "drafts");
    git("commit", "-q", "--allow-empty", "-m", "first");
    const root = realpathSync(dir);
    assert.deepEqual(await app.invoke("git_resolve_repo", { path: join(dir, "missing.md") }), {
      error: `Path does not exist: ${join(dir, "missing.md")}`,
    });
    assert.deepEqual(await app.invoke("git_resolve_repo", { path: dir }), { value: { root, branch: "drafts" } });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
