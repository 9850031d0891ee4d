// Cold start to first paint of the page, and resident memory after start, under Xvfb.
import { readFileSync, readdirSync } from "node:fs";
import { startApp } from "../tests/e2e/harness.mjs";

const RUNS = Number(process.env.RUNS ?? 5);

function statusKiB(pid, field) {
  const m = readFileSync(`/proc/${pid}/status`, "utf8").match(new RegExp(`${field}:\\s+(\\d+)`));
  return m ? Number(m[1]) : 0;
}

// Proportional share: a library page shared by the host and its helpers counts once in the sum.
function pssKiB(pid) {
  const m = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8").match(/^Pss:\s+(\d+)/m);
  return m ? Number(m[1]) : 0;
}

function parentOf(pid) {
  return Number(readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1].split(" ")[1]);
}

function childrenOf(parent) {
  const out = [];
  for (const pid of readdirSync("/proc").filter((p) => /^\d+$/.test(p))) {
    try {
      if (parentOf(pid) === parent) out.push(Number(pid));
    } catch {}
  }
  return out;
}

// This run's program (started by this run's driver) and the web view's helper processes it
// started; other instances on the machine are not counted.
function processes(driverPid) {
  const host = childrenOf(driverPid).find((pid) =>
    readFileSync(`/proc/${pid}/cmdline`, "utf8").split("\0")[0].endsWith("/tindravel"),
  );
  if (!host) throw new Error("the program is not running under this run's driver");
  return { host, helpers: childrenOf(host) };
}

// When a process started, in ms since 1970 (clock-tick precision), measured against uptime.
function startedAt(pid) {
  const now = Date.now();
  const uptime = Number(readFileSync("/proc/uptime", "utf8").split(" ")[0]);
  const ticks = Number(readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1].split(" ")[19]);
  return now - (uptime - ticks / 100) * 1000;
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const mib = (kib) => (kib / 1024).toFixed(1);
const paints = [];
const hostRss = [];
const totalRss = [];
const totalPss = [];
for (let i = 0; i < RUNS; i++) {
  const app = await startApp();
  const { host } = processes(app.driverPid);
  const t0 = startedAt(host);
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
  const { helpers } = processes(app.driverPid);
  const all = [host, ...helpers];
  hostRss.push(statusKiB(host, "VmRSS"));
  totalRss.push(all.reduce((s, pid) => s + statusKiB(pid, "VmRSS"), 0));
  totalPss.push(all.reduce((s, pid) => s + pssKiB(pid), 0));
  await app.close();
}
console.log(`cold start to first paint: median ${median(paints).toFixed(0)} ms (runs: ${paints.map((p) => p.toFixed(0)).join(", ")}; goal < 400 ms)`);
console.log(
  `resident memory after start: host ${mib(median(hostRss))} MiB, with web view processes ${mib(median(totalRss))} MiB ` +
    `(proportional, shared pages once: ${mib(median(totalPss))} MiB) (goal < 120 MiB)`,
);
process.exit(0);
