// Relay throughput and latency: one room with 1, 10 and 100 members, 1 KiB and 64 KiB frames,
// our relay beside a plain Node broadcast relay in the same run, both driven by the same
// multi-threaded native client (bench_collab client). Where taskset is present the relays
// share one half of the cores and the client gets the other half, so neither starves the other.
import { execFileSync, spawn } from "node:child_process";
import { availableParallelism } from "node:os";
import { resolve } from "node:path";

const BUILD = process.argv[2] ?? "build";
const DRIVER = resolve(BUILD, "bench/bench_collab");

const cores = availableParallelism();
const half = Math.max(1, Math.floor(cores / 2));
const hasTaskset = (() => {
  try {
    execFileSync("taskset", ["-c", "0", "true"]);
    return cores >= 2;
  } catch {
    return false;
  }
})();
const relayCpus = `0-${half - 1}`;
const clientCpus = `${half}-${cores - 1}`;
const pinned = (cpus, cmd, args) => (hasTaskset ? ["taskset", ["-c", cpus, cmd, ...args]] : [cmd, args]);
// The sender has a thread of its own; the rest of the client's cores receive.
const receiverThreads = String(Math.max(1, (hasTaskset ? cores - half : cores) - 1));

function startRelay(cmd, args) {
  const proc = spawn(...pinned(relayCpus, cmd, args), { stdio: ["pipe", "pipe", "inherit"] });
  return new Promise((res) => proc.stdout.once("data", (d) => res({ proc, port: Number(String(d).trim()) })));
}

function runOnce(port, members, size, frames) {
  const out = execFileSync(
    ...pinned(clientCpus, DRIVER, ["client", String(port), String(members), String(size), String(frames), receiverThreads]),
    { encoding: "utf8", stdio: ["ignore", "pipe", "inherit"] },
  );
  const [rate, p99] = out.trim().split(/\s+/).map(Number);
  return { rate, p99 };
}

// Each case runs five times, alternating between the relays, and keeps the median of each
// figure, so a passing burst of other load on the machine does not decide the comparison.
const ROUNDS = 5;
const median = (xs) => xs.toSorted((a, b) => a - b)[Math.floor(xs.length / 2)];
function compare(ports, members, size, frames) {
  const runs = ports.map(() => []);
  for (let r = 0; r < ROUNDS; r++) ports.forEach((port, i) => runs[i].push(runOnce(port, members, size, frames)));
  return runs.map((rs) => ({ rate: median(rs.map((x) => x.rate)), p99: median(rs.map((x) => x.p99)) }));
}

const ours = await startRelay(DRIVER, []);
const node = await startRelay(process.execPath, [resolve(import.meta.dirname, "collab-node-relay.mjs")]);
console.log(
  hasTaskset
    ? `relays on cores ${relayCpus}, client on cores ${clientCpus} (1 sender + ${receiverThreads} receiver threads)`
    : `no taskset: relays and client share ${cores} cores`,
);
console.log("members  frame   ours frames/s  node frames/s  ratio   ours p99 ms  node p99 ms  p99 ratio");
for (const [members, size, frames] of [
  [1, 1024, 20000], [10, 1024, 5000], [100, 1024, 2000],
  [1, 65536, 3000], [10, 65536, 1000], [100, 65536, 200],
]) {
  const [a, b] = compare([ours.port, node.port], members, size, frames);
  console.log(
    `${String(members).padStart(7)}  ${String(size / 1024).padStart(3)} KiB  ${a.rate.toFixed(0).padStart(13)}  ` +
      `${b.rate.toFixed(0).padStart(13)}  ${(a.rate / b.rate).toFixed(2).padStart(5)}x  ${a.p99.toFixed(2).padStart(11)}  ` +
      `${b.p99.toFixed(2).padStart(11)}  ${(a.p99 / b.p99).toFixed(2).padStart(8)}x`,
  );
}
ours.proc.stdin.end();
node.proc.stdin.end();
console.log("goal: at 100 members, at least 4x the Node relay's frames/s with a lower p99");
process.exit(0);
