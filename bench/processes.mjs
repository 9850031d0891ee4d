// The processes of one benchmark run's program, and their memory.
import { readFileSync, readdirSync } from "node:fs";

function parentOf(pid) {
  return Number(readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1].split(" ")[1]);
}

function childrenOf(parent) {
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
