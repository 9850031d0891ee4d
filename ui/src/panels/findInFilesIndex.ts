import { isBinaryPath, type SearchItem } from "../search/textSearch";

// Texts longer than this (in UTF-16 units), or files larger than this many bytes, are not searched.
export const SEARCH_CAP = 524_288;

// Each read waits on the host more than on the page; a few in flight keep it busy.
const READS_IN_FLIGHT = 8;

const searchable = (text: string | null): text is string => text !== null && text.length <= SEARCH_CAP && !text.includes("\0");

// The texts to search, in tree order: an open tab's own text (unsaved edits included) in place
// of its file, then the open tabs outside the tree. Files that cannot be read as text are left
// out without a word. Stops reading once `wanted` turns false.
export async function indexTexts(
  files: readonly string[],
  openTabs: readonly SearchItem[],
  read: (path: string) => Promise<string | null>,
  wanted: () => boolean = () => true,
): Promise<SearchItem[]> {
  const tabTexts = new Map(openTabs.map((tab) => [tab.path, tab.content]));
  const texts: (string | null)[] = files.map(() => null);
  let next = 0;
  const reader = async () => {
    while (next < files.length && wanted()) {
      const at = next++;
      const path = files[at];
      if (tabTexts.has(path)) texts[at] = tabTexts.get(path)!;
      else if (!isBinaryPath(path)) texts[at] = await read(path).catch(() => null);
    }
  };
  await Promise.all(Array.from({ length: READS_IN_FLIGHT }, reader));

  const items: SearchItem[] = [];
  files.forEach((path, at) => {
    const text = texts[at];
    if (searchable(text)) items.push({ path, content: text });
  });
  const inTree = new Set(files);
  for (const tab of openTabs) {
    if (!inTree.has(tab.path) && searchable(tab.content)) items.push(tab);
  }
  return items;
}
