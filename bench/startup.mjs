// Cold start to first paint and memory of the real program under Xvfb, beside a bare web view
// (build/bench/startup_reference: same window, web view settings, data folders and scheme, one
// paragraph). Runs alternate between the two so both see the same load on the machine.
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { PROGRAM, startApp } from "../tests/e2e/harness.mjs";
import { childrenOf } from "./processes.mjs";

const RUNS = Number(process.env.RUNS ?? 7);
const REFERENCE = resolve(PROGRAM, "../bench/startup_reference");

const stat = (pid) => readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1].split(" ");
const exe = (pid) => readFileSync(`/proc/${pid}/cmdline`, "utf8").split("\0")[0];

// Proportional share: a library page shared by the host and its helpers counts once in the sum.
// Private memory (pages no other process maps) does not move with what else runs on the machine.
function memoryKiB(pid, fields) {
  const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
  return fields.reduce((sum, field) => sum + Number(rollup.match(new RegExp(`^${field}:\\s+(\\d+)`, "m"))?.[1] ?? 0), 0);
}
const pssKiB = (pid) => memoryKiB(pid, ["Pss"]);
const privateKiB = (pid) => memoryKiB(pid, ["Private_Clean", "Private_Dirty"]);

const descendantsOf = (pid) => childrenOf(pid).flatMap((child) => [child, ...descendantsOf(child)]);

// CPU time the processes have used, in ms (clock-tick precision).
const cpuMs = (pids) =>
  pids.reduce((sum, pid) => {
    try {
      return sum + (Number(stat(pid)[11]) + Number(stat(pid)[12])) * 10;
    } catch {
      return sum;
    }
  }, 0);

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
    const treeAt = (kib = pssKiB) => [host, ...descendantsOf(host)].reduce((sum, pid) => sum + kib(pid), 0);
    const paintPss = treeAt();
    // Where the page's own time goes, from its navigation start: the HTML's arrival, the end of
    // its scripts' run (DOMContentLoaded), the first paint, and (ours only) the start of the
    // page's module, which follows the first paint where a view drawn at build time shows.
    const phases = JSON.parse(
      await app.exec(`const n = performance.getEntriesByType("navigation")[0];
                      const p = performance.getEntriesByName("first-contentful-paint")[0] ||
                                performance.getEntriesByName("first-paint")[0];
                      const m = performance.getEntriesByName("page-module-start")[0];
                      return JSON.stringify({ response: n.responseEnd, scripts: n.domContentLoadedEventEnd, pagePaint: p.startTime,
                                              module: m?.startTime })`),
    );
    // Memory once start-up work is over (the page's deferred loads included): the processes
    // then use under 20 ms of CPU in half a second.
    let spent = cpuMs([host, ...descendantsOf(host)]);
    await app.waitFor(async () => {
      await new Promise((r) => setTimeout(r, 500));
      const now = cpuMs([host, ...descendantsOf(host)]);
      const idle = now - spent < 20;
      spent = now;
      return idle;
    }, 60000, "the processes to go idle");
    const hostPss = pssKiB(host);
    const treePss = treeAt();
    const treePrivate = treeAt(privateKiB);
    return { paint: paint - t0, ...phases, hostPss, treePss, treePrivate, paintPss };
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
row("  the page's HTML in, from its navigation start", "response", ms, "for comparison");
row("  its scripts run (DOMContentLoaded)", "scripts", ms, "for comparison");
row("  its first paint", "pagePaint", ms, "for comparison");
console.log(`  its module starts: ours ${ms(figure(ours, "module"))} (${ours.map((r) => ms(r.module)).join(", ")})`);
row("host memory (PSS)", "hostPss", mib, "goal < 120 MiB");
row("host and web view processes (PSS)", "treePss", mib, "goal ratio <= 1.2");
row("the same at first paint", "paintPss", mib, "for comparison");
row("their private memory", "treePrivate", mib, "for comparison");
process.exit(0);
