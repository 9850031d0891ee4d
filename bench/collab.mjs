// Relay throughput and latency: one room with 1, 10 and 100 members, 1 KiB and 64 KiB frames,
// our relay beside a plain Node broadcast relay in the same run.
import { spawn } from "node:child_process";
import { createRequire } from "node:module";
import { resolve } from "node:path";

const require = createRequire(resolve(import.meta.dirname, "../ui/package.json"));
const WebSocket = require("ws");
const BUILD = process.argv[2] ?? "build";

function startRelay(cmd, args) {
  const proc = spawn(cmd, args, { stdio: ["pipe", "pipe", "inherit"] });
  return new Promise((res) => proc.stdout.once("data", (d) => res({ proc, port: Number(String(d).trim()) })));
}

function connect(port, room) {
  return new Promise((res, rej) => {
    const ws = new WebSocket(`ws://127.0.0.1:${port}/${room}`);
    ws.binaryType = "nodebuffer";
    ws.once("open", () => res(ws));
    ws.once("error", rej);
  });
}

async function run(port, members, size, frames) {
  const room = `R${members}x${size}`;
  const clients = await Promise.all(Array.from({ length: members }, () => connect(port, room)));
  const latencies = [];
  let delivered = 0;
  const received = clients.map(() => 0);
  const expected = members * frames;
  const sender = clients[0];
  const done = new Promise((res) => {
    clients.forEach((c, k) =>
      c.on("message", (data) => {
        latencies.push(Number(process.hrtime.bigint() - data.readBigUInt64LE(0)) / 1e6);
        received[k]++;
        if (++delivered === expected) res();
      }),
    );
  });
  // Keep a bounded number of frames in flight towards the slowest member, well inside the
  // relay's backlog per member (a member further behind is cut off by design).
  const window = 32;
  const slowest = () => received.reduce((a, b) => Math.min(a, b));
  const start = process.hrtime.bigint();
  for (let i = 0; i < frames; i++) {
    while (i - slowest() >= window) await new Promise((r) => setImmediate(r));
    const frame = Buffer.alloc(size);
    frame.writeBigUInt64LE(process.hrtime.bigint(), 0);
    sender.send(frame, { binary: true });
  }
  await done;
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  for (const c of clients) c.terminate();
  latencies.sort((a, b) => a - b);
  return { rate: expected / seconds, p99: latencies[Math.floor(latencies.length * 0.99)] };
}

const ours = await startRelay(resolve(BUILD, "bench/bench_collab"), []);
const node = await startRelay(process.execPath, [resolve(import.meta.dirname, "collab-node-relay.mjs")]);
console.log("members  frame   ours frames/s  node frames/s  ratio   ours p99 ms  node p99 ms");
for (const [members, size, frames] of [
  [1, 1024, 5000], [10, 1024, 2000], [100, 1024, 300],
  [1, 65536, 1000], [10, 65536, 300], [100, 65536, 50],
]) {
  const a = await run(ours.port, members, size, frames);
  const b = await run(node.port, members, size, frames);
  console.log(
    `${String(members).padStart(7)}  ${String(size / 1024).padStart(3)} KiB  ${a.rate.toFixed(0).padStart(13)}  ` +
      `${b.rate.toFixed(0).padStart(13)}  ${(a.rate / b.rate).toFixed(2).padStart(5)}x  ${a.p99.toFixed(2).padStart(11)}  ${b.p99.toFixed(2).padStart(11)}`,
  );
}
ours.proc.stdin.end();
node.proc.stdin.end();
console.log("goal: at 100 members, at least 4x the Node relay's frames/s with a lower p99");
process.exit(0);
