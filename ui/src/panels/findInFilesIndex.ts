import { isBinaryPath, type SearchItem } from "../search/textSearch";

// Texts longer than this (in UTF-16 units), or files larger than this many bytes, are not searched.
export const SEARCH_CAP = 524_288;

// Each reply of the host costs more than a few files' text, so files are read in runs; a few runs
// in flight keep the host busy while the page is held up (its first paint of the dialog, a garbage
// collection).
const FILES_PER_READ = 16;
const READS_IN_FLIGHT = 8;

const searchable = (text: string | null | undefined): text is string => typeof text === "string" && text.length <= SEARCH_CAP && !text.includes("\0");

// Hands `add` the texts to search, in tree order, each as soon as it and every one before it are
// in: an open tab's own text (unsaved edits included) in place of its file, then the open tabs
// outside the tree. `read` gives the texts of some files in their order, null for one that cannot
// be read as text; such files are left out without a word. Stops reading once `wanted` turns false.
export async function indexTexts(
  files: readonly string[],
  openTabs: readonly SearchItem[],
  read: (paths: string[]) => Promise<(string | null)[]>,
  add: (item: SearchItem) => void,
  wanted: () => boolean = () => true,
): Promise<void> {
  const tabTexts = new Map(openTabs.map((tab) => [tab.path, tab.content]));
  // undefined while a file is being read; null for one left out.
  const texts: (string | null | undefined)[] = new Array(files.length);
  let next = 0;
  let added = 0;
  const addReady = () => {
    for (; added < files.length && texts[added] !== undefined; added++) {
      const text = texts[added];
      if (searchable(text)) add({ path: files[added], content: text });
    }
  };
  const reader = async () => {
    while (next < files.length && wanted()) {
      const run: number[] = [];
      for (; next < files.length && run.length < FILES_PER_READ; next++) {
        const path = files[next];
        if (tabTexts.has(path)) texts[next] = tabTexts.get(path)!;
        else if (isBinaryPath(path)) texts[next] = null;
        else run.push(next);
      }
      if (run.length > 0) {
        const got = await read(run.map((at) => files[at])).catch(() => []);
        run.forEach((at, i) => (texts[at] = got[i] ?? null));
      }
      if (wanted()) addReady();
    }
  };
  await Promise.all(Array.from({ length: READS_IN_FLIGHT }, reader));
  if (!wanted()) return;
  const inTree = new Set(files);
  for (const tab of openTabs) {
    if (!inTree.has(tab.path) && searchable(tab.content)) add(tab);
  }
}
