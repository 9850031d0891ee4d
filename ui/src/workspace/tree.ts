import { normalizePath } from "./paths";

// One node of a folder tree as the host lists it.
export interface TreeEntry {
  children: TreeEntry[];
  isDirectory: boolean;
  name: string;
  path: string;
}

const isHidden = (name: string) => name.startsWith(".") || name === "session.json";

const collator = new Intl.Collator();

function compareEntries(a: TreeEntry, b: TreeEntry): number {
  if (a.isDirectory !== b.isDirectory) return a.isDirectory ? -1 : 1;
  return collator.compare(a.name, b.name);
}

// The host lists each folder in an order that often is the page's already; checking costs
// one comparison per entry, sorting many more.
const inOrder = (level: readonly TreeEntry[]) => level.every((entry, i) => i === 0 || compareEntries(level[i - 1], entry) <= 0);

// Hidden entries removed at every depth, paths normalised, each level folders first then by name.
export function normalizeTree(entries: readonly TreeEntry[]): TreeEntry[] {
  const level = entries
    .filter((entry) => !isHidden(entry.name))
    .map((entry) => ({
      children: normalizeTree(Array.isArray(entry.children) ? entry.children : []),
      isDirectory: entry.isDirectory,
      name: entry.name,
      path: normalizePath(entry.path),
    }));
  return inOrder(level) ? level : level.sort(compareEntries);
}

export function flattenFiles(entries: readonly TreeEntry[]): TreeEntry[] {
  const files: TreeEntry[] = [];
  const walk = (level: readonly TreeEntry[]) => {
    for (const entry of level) {
      if (entry.isDirectory) walk(entry.children);
      else files.push(entry);
    }
  };
  walk(entries);
  return files;
}

// A file name not used by any file of the workspace (letter case ignored): "Untitled 2.md" and so on.
export function uniqueFileName(tree: readonly TreeEntry[], wanted = "Untitled.md"): string {
  const taken = new Set(flattenFiles(tree).map((file) => file.name.toLowerCase()));
  if (!taken.has(wanted.toLowerCase())) return wanted;
  const dot = wanted.lastIndexOf(".");
  const stem = dot < 0 ? wanted : wanted.slice(0, dot);
  const extension = dot < 0 ? "" : wanted.slice(dot);
  for (let n = 2; ; n++) {
    const candidate = `${stem} ${n}${extension}`;
    if (!taken.has(candidate.toLowerCase())) return candidate;
  }
}
