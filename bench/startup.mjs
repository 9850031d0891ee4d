// Cold start to first paint and memory of the real program under Xvfb, beside a bare web view
// (build/bench/startup_reference: same window, web view settings, data folders and scheme, one
// paragraph). Runs alternate between the two so both see the same load on the machine.
import { readFileSync, readdirSync } from "node:fs";
import { resolve } from "node:path";
import { PROGRAM, startApp } from "../tests/e2e/harness.mjs";

const RUNS = Number(process.env.RUNS ?? 7);
const REFERENCE = resolve(PROGRAM, "../bench/startup_reference");

const stat = (pid) => readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1].split(" ");
const exe = (pid) => readFileSync(`/proc/${pid}/cmdline`, "utf8").split("\0")[0];

// Proportional share: a library page shared by the host and its helpers counts once in the sum.
function pssKiB(pid) {
  const m = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8").match(/^Pss:\s+(\d+)/m);
  return m ? Number(m[1]) : 0;
}

function childrenOf(parent) {
  const out = [];
  for (const pid of readdirSync("/proc").filter((p) => /^\d+$/.test(p))) {
    try {
      if (Number(stat(pid)[1]) === parent) out.push(Number(pid));
    } catch {}
  }
  return out;
}

const descendantsOf = (pid) => childrenOf(pid).flatMap((child) => [child, ...descendantsOf(child)]);

// The program this run's driver started; other instances on the machine are not counted.
function hostOf(driverPid, program) {
  const host = childrenOf(driverPid).find((pid) => exe(pid) === program);
  if (!host) throw new Error(`${program} is not running under this run's driver`);
  return host;
}

// When a process started, in ms since 1970 (clock-tick precision), measured against uptime.
function startedAt(pid) {
  const now = Date.now();
  const uptime = Number(readFileSync("/proc/uptime", "utf8").split(" ")[0]);
  return now - (uptime - Number(stat(pid)[19]) / 100) * 1000;
}

async function measure(program, ready) {
  const app = await startApp({ program, ready });
  try {
    const host = hostOf(app.driverPid, program);
    const t0 = startedAt(host);
    const paint = await app.waitFor(
      () =>
        app.exec(`const p = performance.getEntriesByName("first-contentful-paint")[0] ||
                            performance.getEntriesByName("first-paint")[0];
                  return p ? performance.timeOrigin + p.startTime : null`),
      10000,
      "the first paint",
    );
    // Memory once the page has fetched all it fetches at start: no new resource for a second.
    let seen = -1;
    await app.waitFor(async () => {
      const count = await app.exec(`return performance.getEntriesByType("resource").length`);
      const quiet = count === seen;
      seen = count;
      return quiet;
    }, 30000, "the page to stop loading");
    const hostPss = pssKiB(host);
    const treePss = [host, ...descendantsOf(host)].reduce((sum, pid) => sum + pssKiB(pid), 0);
    return { paint: paint - t0, hostPss, treePss };
  } finally {
    await app.close();
  }
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const mib = (kib) => `${(kib / 1024).toFixed(1)} MiB`;
const ours = [];
const reference = [];
for (let i = 0; i < RUNS; i++) {
  const pair = [
    async () => ours.push(await measure(PROGRAM, undefined)),
    async () => reference.push(await measure(REFERENCE, "return document.readyState === 'complete'")),
  ];
  if (i % 2) pair.reverse();
  for (const run of pair) await run();
}

const figure = (runs, key) => median(runs.map((r) => r[key]));
const row = (label, key, show, goal) => {
  const a = figure(ours, key);
  const b = figure(reference, key);
  console.log(
    `${label}: ours ${show(a)}, reference ${show(b)}, ratio ${(a / b).toFixed(2)} (${goal}; ` +
      `ours ${ours.map((r) => show(r[key])).join(", ")}; reference ${reference.map((r) => show(r[key])).join(", ")})`,
  );
};
const ms = (v) => `${v.toFixed(0)} ms`;
console.log(`medians of ${RUNS} runs each, alternating`);
row("cold start to first paint", "paint", ms, "goal < 400 ms and ratio <= 1.2");
row("host memory (PSS)", "hostPss", mib, "goal < 120 MiB");
row("host and web view processes (PSS)", "treePss", mib, "goal ratio <= 1.2");
process.exit(0);
