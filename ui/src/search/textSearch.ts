// Plain-text search over file texts, shared by the find-in-files dialog and the editors' find bar.

export interface SearchOptions {
  caseSensitive: boolean;
  wholeWord: boolean;
}

export const DEFAULT_SEARCH_OPTIONS: SearchOptions = { caseSensitive: false, wholeWord: false };

// A match in a file's text; `column` counts UTF-16 units from the line start, both 1-based.
export interface FindMatch {
  line: number;
  column: number;
  lineText: string;
  start: number;
  end: number;
  index: number;
}

export interface FileMatches {
  path: string;
  matches: FindMatch[];
}

export interface SearchItem {
  path: string;
  content: string;
}

export const binaryExtensions: ReadonlySet<string> = new Set([
  "png", "jpg", "jpeg", "gif", "webp", "bmp", "ico", "svgz", "tif", "tiff",
  "pdf", "zip", "gz", "tar", "rar", "7z", "exe", "dll", "so", "dylib",
  "bin", "woff", "woff2", "ttf", "otf", "eot", "mp3", "mp4", "wav", "ogg",
  "flac", "mov", "avi", "mkv", "webm", "class", "wasm", "psd", "sqlite", "db",
]);

// By the extension of the path's last part alone.
export function isBinaryPath(path: string): boolean {
  const name = path.slice(path.lastIndexOf("/") + 1);
  const dot = name.lastIndexOf(".");
  return dot >= 0 && binaryExtensions.has(name.slice(dot + 1).toLowerCase());
}

// Lower-casing a whole text is not length-preserving ("İ" becomes two units) and is
// context-dependent (a final "Σ"); only these two characters need the slow path. Two plain
// look-ups are several times quicker than one character-class pattern over a long text.
const hasUnevenCase = (text: string) => text.includes("\u0130") || text.includes("\u03a3");

function foldChar(char: string): string {
  const lower = char.toLowerCase();
  if (lower.length === char.length) return lower;
  const first = String.fromCodePoint(lower.codePointAt(0)!);
  return first.length === char.length ? first : char;
}

// Lower-cases character by character, each keeping its length, so that an offset into the folded
// text is the same offset into the original.
export function foldCase(text: string): string {
  if (!hasUnevenCase(text)) return text.toLowerCase();
  const parts: string[] = [];
  for (const char of text) parts.push(foldChar(char));
  return parts.join("");
}

// The query as it is looked for, and the text as it is looked through.
export const needleOf = (query: string, options: SearchOptions) => (options.caseSensitive ? query : foldCase(query));
export const haystackOf = (text: string, options: SearchOptions) => (options.caseSensitive ? text : foldCase(text));

function isWordCharAt(text: string, at: number): boolean {
  if (at < 0 || at >= text.length) return false;
  const code = text.charCodeAt(at);
  return (code >= 48 && code <= 57) || (code >= 65 && code <= 90) || (code >= 97 && code <= 122) || code === 95;
}

// Every hit of `needle` in `haystack` (the text, folded or not), overlapping hits included, each
// start offset pushed to `starts` when given; whole words are judged on the original `text`.
function scanHits(text: string, haystack: string, needle: string, wholeWord: boolean, starts: number[] | null): number {
  let count = 0;
  if (needle === "") return count;
  for (let at = haystack.indexOf(needle); at !== -1; at = haystack.indexOf(needle, at + 1)) {
    if (wholeWord && (isWordCharAt(text, at - 1) || isWordCharAt(text, at + needle.length))) continue;
    starts?.push(at);
    count++;
  }
  return count;
}

export function hitStarts(text: string, haystack: string, needle: string, wholeWord: boolean): number[] {
  const starts: number[] = [];
  scanHits(text, haystack, needle, wholeWord, starts);
  return starts;
}

export function lineStartsOf(text: string): number[] {
  const starts = [0];
  for (let at = text.indexOf("\n"); at !== -1; at = text.indexOf("\n", at + 1)) starts.push(at + 1);
  return starts;
}

export function matchAt(text: string, lineStarts: readonly number[], start: number, length: number, index: number): FindMatch {
  let low = 0;
  let high = lineStarts.length - 1;
  while (low < high) {
    const middle = (low + high + 1) >> 1;
    if (lineStarts[middle] <= start) low = middle;
    else high = middle - 1;
  }
  const lineStart = lineStarts[low];
  let lineEnd = low + 1 < lineStarts.length ? lineStarts[low + 1] - 1 : text.length;
  if (lineEnd > lineStart && text.charCodeAt(lineEnd - 1) === 13) lineEnd--;
  return { line: low + 1, column: start - lineStart + 1, lineText: text.slice(lineStart, lineEnd), start, end: start + length, index };
}

export function searchText(text: string, query: string, options: SearchOptions): FindMatch[] {
  if (query === "") return [];
  const needle = needleOf(query, options);
  const starts = hitStarts(text, haystackOf(text, options), needle, options.wholeWord);
  if (starts.length === 0) return [];
  const lines = lineStartsOf(text);
  return starts.map((start, index) => matchAt(text, lines, start, needle.length, index));
}

export function searchFiles(items: readonly SearchItem[], query: string, options: SearchOptions): FileMatches[] {
  const found: FileMatches[] = [];
  for (const item of items) {
    const matches = searchText(item.content, query, options);
    if (matches.length > 0) found.push({ path: item.path, matches });
  }
  return found;
}

// Texts searched again and again while a query is typed: each is folded once, as it is added; a
// search only counts, and the offsets and lines of a file's matches are found when they are shown.
export class SearchCorpus {
  readonly items: SearchItem[] = [];
  private readonly folded: string[] = [];
  private readonly lines: (number[] | undefined)[] = [];
  private last: CorpusSearch | null = null;

  constructor(items: readonly SearchItem[] = []) {
    for (const item of items) this.add(item);
  }

  add(item: SearchItem): void {
    this.items.push(item);
    this.folded.push(foldCase(item.content));
  }

  // The search over every text added so far. The last search is kept and carried on, so a query
  // counted while the texts came in is not counted again.
  search(query: string, options: SearchOptions): CorpusSearch {
    const search = this.lastSearch(query, options);
    search.advance(Infinity);
    return search;
  }

  // Counts the query over at most `texts` more of the texts added so far, for a later `search`.
  countAhead(query: string, options: SearchOptions, texts: number): void {
    this.lastSearch(query, options).advance(texts);
  }

  private lastSearch(query: string, options: SearchOptions): CorpusSearch {
    const needle = needleOf(query, options);
    const last = this.last;
    if (last && last.needle === needle && last.options.caseSensitive === options.caseSensitive && last.options.wholeWord === options.wholeWord)
      return last;
    return (this.last = new CorpusSearch(this, needle, { ...options }));
  }

  haystack(item: number, options: SearchOptions): string {
    return options.caseSensitive ? this.items[item].content : this.folded[item];
  }

  match(item: number, start: number, length: number, index: number): FindMatch {
    const text = this.items[item].content;
    return matchAt(text, (this.lines[item] ??= lineStartsOf(text)), start, length, index);
  }
}

// One search over a corpus: the files with at least one match, in the corpus's order.
export class CorpusSearch {
  readonly files: { item: number; path: string; count: number }[] = [];
  total = 0;
  private looked = 0;
  private readonly starts = new Map<number, number[]>();

  constructor(
    private readonly corpus: SearchCorpus,
    readonly needle: string,
    readonly options: SearchOptions,
  ) {}

  // Looks through up to `texts` more of the corpus's texts.
  advance(texts: number): void {
    const { items } = this.corpus;
    const end = Math.min(items.length, this.looked + texts);
    if (this.needle === "") this.looked = end;
    for (; this.looked < end; this.looked++) {
      const i = this.looked;
      const count = scanHits(items[i].content, this.corpus.haystack(i, this.options), this.needle, this.options.wholeWord, null);
      if (count === 0) continue;
      this.files.push({ item: i, path: items[i].path, count });
      this.total += count;
    }
  }

  // Match `index` of the `file`-th file with matches.
  match(file: number, index: number): FindMatch {
    const { item } = this.files[file];
    let starts = this.starts.get(file);
    if (!starts) {
      starts = hitStarts(this.corpus.items[item].content, this.corpus.haystack(item, this.options), this.needle, this.options.wholeWord);
      this.starts.set(file, starts);
    }
    return this.corpus.match(item, starts[index], this.needle.length, index);
  }
}
