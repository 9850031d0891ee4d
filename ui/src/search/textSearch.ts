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

// Whether a hit of `length` units at `at` stands as a whole word in the original text.
export const isWholeWordAt = (text: string, at: number, length: number) => !isWordCharAt(text, at - 1) && !isWordCharAt(text, at + length);

// Every hit of `needle` in `haystack` (the text, folded or not), overlapping hits included; whole
// words are judged on the original `text`.
export function hitStarts(text: string, haystack: string, needle: string, wholeWord: boolean): number[] {
  const starts: number[] = [];
  if (needle === "") return starts;
  for (let at = haystack.indexOf(needle); at !== -1; at = haystack.indexOf(needle, at + 1)) {
    if (!wholeWord || isWholeWordAt(text, at, needle.length)) starts.push(at);
  }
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
