// The processes of one benchmark run's program, and their memory.
import { readFileSync, readdirSync } from "node:fs";

function parentOf(pid) {
  return Number(readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1].split(" ")[1]);
}

export function childrenOf(parent) {
  const all = readdirSync("/proc").filter((p) => /^\d+$/.test(p)).map(Number);
  return all.filter((pid) => {
    try {
      return parentOf(pid) === parent;
    } catch {
      return false;
    }
  });
}

// The program started by this run's driver and the web view processes it started.
export function processes(driverPid) {
  const host = childrenOf(driverPid).find((pid) => readFileSync(`/proc/${pid}/cmdline`, "utf8").split("\0")[0].endsWith("/tindravel"));
  return host ? [host, ...childrenOf(host)] : [];
}

// The web view's page process among them.
export const webProcess = (pids) => pids.find((pid) => readFileSync(`/proc/${pid}/cmdline`, "utf8").includes("WebKitWebProcess"));

export const rssKiB = (pids) =>
  pids.reduce((sum, pid) => {
    try {
      return sum + Number(readFileSync(`/proc/${pid}/status`, "utf8").match(/VmRSS:\s+(\d+)/)[1]);
    } catch {
      return sum;
    }
  }, 0);

// Resident memory once it has stopped moving: the engine hands the pages a collection freed back
// to the system over the next seconds, in steps. Read each second until the last `quietMs` of
// readings lie within 1 MiB.
export async function settledRssKiB(pids, { quietMs = 5000, limitMs = 60000 } = {}) {
  const readings = [rssKiB(pids)];
  const window = quietMs / 1000 + 1;
  for (const end = Date.now() + limitMs; Date.now() < end; ) {
    await new Promise((resolve) => setTimeout(resolve, 1000));
    readings.push(rssKiB(pids));
    const recent = readings.slice(-window);
    if (recent.length === window && Math.max(...recent) - Math.min(...recent) < 1024) break;
  }
  return readings.at(-1);
}

// Resident KiB of one process by where it lies: glibc's main heap, the script engine's compiled
// code (anonymous executable mappings), the rest of the anonymous memory (the engine's own
// allocator and script heap, glibc's thread arenas and large blocks) and mapped files.
export function residentByKind(pid) {
  const kinds = { "glibc heap": 0, "compiled code": 0, "other anonymous": 0, files: 0 };
  let kind;
  for (const line of readFileSync(`/proc/${pid}/smaps`, "utf8").split("\n")) {
    const mapping = line.match(/^[0-9a-f]+-[0-9a-f]+ (\S+) \S+ \S+ \S+\s*(.*)$/);
    if (mapping) {
      const [, perms, name] = mapping;
      if (name === "[heap]") kind = "glibc heap";
      else if (name.startsWith("/") || name.startsWith("memfd:")) kind = "files";
      else kind = perms.includes("x") ? "compiled code" : "other anonymous";
    } else if (line.startsWith("Rss:")) {
      kinds[kind] += Number(line.match(/\d+/)[0]);
    }
  }
  return kinds;
}
