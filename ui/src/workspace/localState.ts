// The workspace's small values in the web view's local storage. Storage failures are ignored.

export const ROOT_KEY = "tindravel.workspace.root";
export const RECENT_KEY = "tindravel.recentFiles";
export const FOCUS_KEY = "tindravel.focusMode";

export function readLocal(key: string): string | null {
  try {
    return window.localStorage.getItem(key);
  } catch {
    return null;
  }
}

export function writeLocal(key: string, value: string): void {
  try {
    window.localStorage.setItem(key, value);
  } catch {
    // Storage full or unavailable: the value is simply not remembered.
  }
}

export interface RecentFileEntry {
  name: string;
  path: string;
  root: string;
  openedAt: number;
}

const MAX_RECENT = 8;

function isRecentEntry(value: unknown): value is RecentFileEntry {
  if (typeof value !== "object" || value === null) return false;
  const entry = value as Record<string, unknown>;
  return (
    typeof entry.path === "string" &&
    typeof entry.name === "string" &&
    typeof entry.root === "string" &&
    typeof entry.openedAt === "number"
  );
}

export function readRecentFiles(): RecentFileEntry[] {
  const raw = readLocal(RECENT_KEY);
  if (raw === null) return [];
  try {
    const parsed: unknown = JSON.parse(raw);
    return Array.isArray(parsed) ? parsed.filter(isRecentEntry) : [];
  } catch {
    return [];
  }
}

export function pushRecentFile(entry: Omit<RecentFileEntry, "openedAt">): void {
  const fresh: RecentFileEntry = { name: entry.name, path: entry.path, root: entry.root, openedAt: Date.now() };
  const rest = readRecentFiles().filter((old) => old.path !== entry.path);
  writeLocal(RECENT_KEY, JSON.stringify([fresh, ...rest].slice(0, MAX_RECENT)));
}

export const readFocusMode = () => readLocal(FOCUS_KEY) === "1";
export const writeFocusMode = (on: boolean) => writeLocal(FOCUS_KEY, on ? "1" : "0");
