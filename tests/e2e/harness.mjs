// Starts the real program in a real window under Xvfb and drives it through WebKitWebDriver.
// Each app gets its own temporary HOME and XDG folders.
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync, mkdirSync, writeFileSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

const ROOT = resolve(import.meta.dirname, "../..");
export const PROGRAM = resolve(ROOT, process.env.TV_BUILD ?? "build", "tindravel");

// The machine running the tests is shared and often loaded: no wait gives up sooner than this.
export const WAIT_LIMIT_MS = 30000;

let display = null;

// One Xvfb for the whole test process. It picks a free display itself and writes its number
// once it accepts clients.
async function ensureDisplay() {
  if (display) return display;
  const proc = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1280x800x24", "-nolisten", "tcp"], {
    stdio: ["ignore", "ignore", "ignore", "pipe"],
    detached: true,
  });
  const number = await new Promise((res, rej) => {
    let out = "";
    const limit = setTimeout(() => rej(new Error("timed out waiting for Xvfb")), WAIT_LIMIT_MS);
    proc.stdio[3].on("data", (chunk) => {
      out += chunk;
      if (!out.includes("\n")) return;
      clearTimeout(limit);
      res(out.trim());
    });
    proc.once("exit", (code) => {
      clearTimeout(limit);
      rej(new Error(`Xvfb exited with ${code}`));
    });
  });
  proc.stdio[3].destroy();
  proc.unref();
  display = { name: `:${number}`, proc };
  process.once("exit", () => {
    try { process.kill(-proc.pid); } catch {}
  });
  return display;
}

async function freePort() {
  return new Promise((res, rej) => {
    const srv = createServer();
    srv.listen(0, "127.0.0.1", () => {
      const { port } = srv.address();
      srv.close(() => res(port));
    });
    srv.on("error", rej);
  });
}

// Polls until `fn` answers truthy. `ms` may lengthen the limit, never shorten it.
async function waitFor(fn, ms, what) {
  const end = Date.now() + Math.max(ms, WAIT_LIMIT_MS);
  let last;
  while (Date.now() < end) {
    try {
      const v = await fn();
      if (v) return v;
    } catch (e) {
      last = e;
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`timed out waiting for ${what}${last ? `: ${last.message}` : ""}`);
}

export function tempDir(prefix = "tv-e2e-") {
  return mkdtempSync(join(tmpdir(), prefix));
}

// The page's module has run too: where a view drawn at build time shows first, it starts after that
// view's first frame, and only then do the view's controls work.
const PAGE_READY =
  "return !!window.__TINDRAVEL_IPC__ && document.readyState === 'complete' && performance.getEntriesByName('page-module-start').length > 0";

// Starts the program; `env` adds environment variables, `home` reuses a HOME folder. `program`
// and `ready` (a script that answers true once its page is up) start another program instead.
export async function startApp({ env = {}, home, program = PROGRAM, ready = PAGE_READY } = {}) {
  const { name } = await ensureDisplay();
  const ownHome = !home;
  home ??= tempDir("tv-home-");
  const xdg = {
    HOME: home,
    XDG_CONFIG_HOME: join(home, ".config"),
    XDG_DATA_HOME: join(home, ".local/share"),
    XDG_CACHE_HOME: join(home, ".cache"),
    XDG_RUNTIME_DIR: join(home, ".runtime"),
  };
  mkdirSync(xdg.XDG_RUNTIME_DIR, { recursive: true, mode: 0o700 });
  // A desktop user's named folders, as the session would set them up.
  mkdirSync(xdg.XDG_CONFIG_HOME, { recursive: true });
  writeFileSync(
    join(xdg.XDG_CONFIG_HOME, "user-dirs.dirs"),
    'XDG_DOCUMENTS_DIR="$HOME/Documents"\nXDG_DOWNLOAD_DIR="$HOME/Downloads"\nXDG_DESKTOP_DIR="$HOME/Desktop"\n',
  );
  const port = await freePort();
  const stderr = [];
  const driver = spawn("WebKitWebDriver", [`--port=${port}`, "--host=127.0.0.1"], {
    env: { ...process.env, ...xdg, DISPLAY: name, ...env },
    stdio: ["ignore", "ignore", "pipe"],
    detached: true,
  });
  driver.stderr.on("data", (d) => stderr.push(d.toString()));
  const base = `http://127.0.0.1:${port}`;
  await waitFor(() => fetch(`${base}/status`).then((r) => r.ok), WAIT_LIMIT_MS, "the WebDriver server");

  async function call(method, path, body) {
    const r = await fetch(base + path, {
      method,
      headers: { "content-type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const json = await r.json();
    if (!r.ok) throw new Error(`${method} ${path}: ${JSON.stringify(json.value ?? json)}`);
    return json.value;
  }

  const session = await call("POST", "/session", {
    capabilities: {
      alwaysMatch: { "webkitgtk:browserOptions": { binary: program, args: ["--automation"] } },
    },
  });
  const sid = session.sessionId;
  const app = {
    driverPid: driver.pid,
    display: name,
    home,
    xdg,
    stderr: () => stderr.join(""),
    exec: (script, args = []) => call("POST", `/session/${sid}/execute/sync`, { script, args }),
    execAsync: (script, args = []) => call("POST", `/session/${sid}/execute/async`, { script, args }),
    // Calls a host command through the page's bridge: {value} or {error}.
    async invoke(cmd, args) {
      return app.execAsync(
        `const done = arguments[arguments.length - 1];
         window.__TINDRAVEL_IPC__.invoke(arguments[0], arguments[1]).then(
           (value) => done({ value }), (error) => done({ error: String(error) }));`,
        [cmd, args],
      );
    },
    // Painting without compositing (no GPU), the engine answers a screenshot only after its next
    // paint, and a page at rest does not paint: an empty dot keeps changing until the answer is in.
    async screenshot(file) {
      await app.exec(`const dot = document.createElement("div");
        dot.dataset.screenshotPulse = "";
        dot.style.cssText = "position:fixed;left:0;top:0;width:1px;height:1px;pointer-events:none";
        document.documentElement.append(dot);
        const pulse = () => {
          if (!dot.isConnected) return;
          dot.style.opacity = dot.style.opacity === "0.5" ? "0.6" : "0.5";
          requestAnimationFrame(pulse);
        };
        pulse();`);
      try {
        const b64 = await call("GET", `/session/${sid}/screenshot`);
        writeFileSync(file, Buffer.from(b64, "base64"));
      } finally {
        await app.exec(`document.querySelectorAll("[data-screenshot-pulse]").forEach((dot) => dot.remove())`);
      }
    },
    windowRect: () => call("GET", `/session/${sid}/window/rect`),
    setWindowRect: (rect) => call("POST", `/session/${sid}/window/rect`, rect),
    // Turns the mouse wheel over a point of the page's viewport.
    wheelAt: (x, y, deltaY) =>
      call("POST", `/session/${sid}/actions`, {
        actions: [{ type: "wheel", id: "wheel", actions: [{ type: "scroll", x: Math.round(x), y: Math.round(y), deltaX: 0, deltaY, origin: "viewport" }] }],
      }),
    // Presses each key in turn through the window's real input path (WebDriver key values,
    // e.g. "\uE015" for the down arrow).
    pressKeys: (keys) =>
      call("POST", `/session/${sid}/actions`, {
        actions: [{ type: "key", id: "keyboard", actions: keys.flatMap((value) => [{ type: "keyDown", value }, { type: "keyUp", value }]) }],
      }),
    // Holds the keys down together, then lets them go: a chord such as Ctrl+Shift+F.
    pressChord: (keys) =>
      call("POST", `/session/${sid}/actions`, {
        actions: [
          {
            type: "key",
            id: "keyboard",
            actions: [...keys.map((value) => ({ type: "keyDown", value })), ...keys.reverse().map((value) => ({ type: "keyUp", value }))],
          },
        ],
      }),
    // A real mouse click at a point of the page's viewport (button 2: the right button).
    clickAt: (x, y, button = 0) =>
      call("POST", `/session/${sid}/actions`, {
        actions: [
          {
            type: "pointer",
            id: "mouse",
            parameters: { pointerType: "mouse" },
            actions: [
              { type: "pointerMove", x: Math.round(x), y: Math.round(y), origin: "viewport" },
              { type: "pointerDown", button },
              { type: "pointerUp", button },
            ],
          },
        ],
      }),
    waitFor,
    // Answers once the host has handled everything the page sent it before: the page's messages
    // reach the host in order.
    hostCaughtUp: () => app.invoke("api_status", {}),
    async close() {
      try {
        await call("DELETE", `/session/${sid}`);
      } catch {}
      try {
        process.kill(-driver.pid, "SIGTERM");
      } catch {}
      if (ownHome) rmSync(home, { recursive: true, force: true });
    },
  };
  await call("POST", `/session/${sid}/timeouts`, { script: 30000 });
  await waitFor(() => app.exec(ready), 2 * WAIT_LIMIT_MS, "the page");
  return app;
}
