// Cold start to first paint of the page, and resident memory after start, under Xvfb.
import { readFileSync, readdirSync } from "node:fs";
import { startApp } from "../tests/e2e/harness.mjs";

const RUNS = Number(process.env.RUNS ?? 5);

function rssKiB(pid) {
  const m = readFileSync(`/proc/${pid}/status`, "utf8").match(/VmRSS:\s+(\d+)/);
  return m ? Number(m[1]) : 0;
}

// The program and the web view's helper processes it started.
function processes() {
  const out = [];
  for (const pid of readdirSync("/proc").filter((p) => /^\d+$/.test(p))) {
    try {
      const cmd = readFileSync(`/proc/${pid}/cmdline`, "utf8").split("\0")[0];
      if (/\/tindravel$|WebKitWebProcess|WebKitNetworkProcess/.test(cmd)) out.push({ pid, cmd });
    } catch {}
  }
  return out;
}

// When a process started, in ms since 1970 (clock-tick precision), measured against uptime.
function startedAt(pid) {
  const now = Date.now();
  const uptime = Number(readFileSync("/proc/uptime", "utf8").split(" ")[0]);
  const ticks = Number(readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1].split(" ")[19]);
  return now - (uptime - ticks / 100) * 1000;
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const paints = [];
const hostRss = [];
const totalRss = [];
for (let i = 0; i < RUNS; i++) {
  const app = await startApp();
  const host = processes().find((p) => p.cmd.endsWith("/tindravel"));
  const t0 = startedAt(host.pid);
  const fcp = await app.waitFor(
    () =>
      app.exec(`const p = performance.getEntriesByName("first-contentful-paint")[0] ||
                          performance.getEntriesByName("first-paint")[0];
                return p ? performance.timeOrigin + p.startTime : null`),
    10000,
    "the first paint",
  );
  paints.push(fcp - t0);
  await new Promise((r) => setTimeout(r, 1000));
  const procs = processes();
  hostRss.push(procs.filter((p) => p.cmd.endsWith("/tindravel")).reduce((s, p) => s + rssKiB(p.pid), 0));
  totalRss.push(procs.reduce((s, p) => s + rssKiB(p.pid), 0));
  await app.close();
}
console.log(`cold start to first paint: median ${median(paints).toFixed(0)} ms (runs: ${paints.map((p) => p.toFixed(0)).join(", ")}; goal < 400 ms)`);
console.log(`resident memory after start: host ${(median(hostRss) / 1024).toFixed(1)} MiB, with web view processes ${(median(totalRss) / 1024).toFixed(1)} MiB (goal < 120 MiB)`);
process.exit(0);
