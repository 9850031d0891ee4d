import { foldCase, isWholeWordAt, needleOf, type SearchItem, type SearchOptions } from "./textSearch";

// Texts searched again and again while a query is typed: each is folded once, as it is added; a
// search counts the matches in each text.
export class SearchCorpus {
  readonly items: SearchItem[] = [];
  private readonly folded: string[] = [];
  // How often each character below 128 stands in each folded text: a single letter, hit hundreds
  // of thousands of times, is counted from these instead of looked for.
  private readonly letters: Uint32Array[] = [];
  // The offsets of the last needle looked for afresh. A needle that extends it can only hit at
  // those, so a letter typed checks them instead of the texts, and a letter deleted back to it
  // too. Its array is taken over by the next one: large arrays are slow to make in the web view.
  private hits: HitList | null = null;
  private last: CorpusSearch | null = null;

  constructor(items: readonly SearchItem[] = []) {
    for (const item of items) this.add(item);
  }

  add(item: SearchItem): void {
    this.items.push(item);
    const folded = foldCase(item.content);
    this.folded.push(folded);
    this.letters.push(letterCounts(folded));
  }

  // The search over every text added so far. The last search is kept and carried on, so a query
  // counted while the texts came in is not counted again.
  search(query: string, options: SearchOptions): CorpusSearch {
    const search = this.searchOf(query, options, false);
    search.advance(Infinity);
    return search;
  }

  // Counts the query over at most `texts` more of the texts added so far, for a later `search`.
  // The texts come in far slower than they are searched, so the hits of the query's first letter
  // are gathered meanwhile: they serve the query shortened or typed on as well.
  countAhead(query: string, options: SearchOptions, texts: number): void {
    this.searchOf(query, options, true).advance(texts);
  }

  private searchOf(query: string, options: SearchOptions, byFirstLetter: boolean): CorpusSearch {
    const needle = needleOf(query, options);
    const last = this.last;
    if (last && last.needle === needle && last.options.caseSensitive === options.caseSensitive && last.options.wholeWord === options.wholeWord)
      return last;
    // An emptied box keeps the list for the letters typed again.
    if (needle === "") return (this.last = new CorpusSearch(this, needle, { ...options }, new HitList(this, "", options.caseSensitive, false, new Offsets())));
    const hits = this.hits;
    // With the next characters beside each hit, checking even millions of hits costs less than
    // looking through the texts afresh, however few hits the query has left. A list gathered less
    // than halfway while the typist paused would cost more to finish than that fresh look.
    const extended = hits !== null && hits.kept && hits.caseSensitive === options.caseSensitive && hits.needle !== "" && needle.startsWith(hits.needle);
    if (extended && (byFirstLetter || hits.looked * 2 >= this.items.length)) return (this.last = new CorpusSearch(this, needle, { ...options }, hits));
    const root = byFirstLetter ? needle.slice(0, 1) : needle;
    // A single letter can hit millions of times; once the texts are in, its hits are only counted
    // and the next letter starts a list.
    const kept = byFirstLetter || root.length > 1 || options.wholeWord;
    this.hits = new HitList(this, root, options.caseSensitive, kept, hits?.offsets ?? new Offsets());
    return (this.last = new CorpusSearch(this, needle, { ...options }, this.hits));
  }

  // After a single letter was only counted, its hits are gathered a few texts at a time while the
  // typist pauses, so that the letter typed next checks them instead of looking through every
  // text. True while there is more to gather.
  gatherAhead(texts: number): boolean {
    const { last, items } = this;
    let hits = this.hits;
    if (last === null || hits === null || last.needle.length !== 1 || hits.needle !== last.needle) return false;
    // The counted search never reads the offsets, so the list may take them over.
    if (!hits.kept) hits = this.hits = new HitList(this, hits.needle, hits.caseSensitive, true, hits.offsets);
    hits.cover(Math.min(items.length, hits.looked + texts) - 1);
    return hits.looked < items.length;
  }

  letterCount(item: number, code: number): number {
    return this.letters[item][code];
  }

  haystack(item: number, caseSensitive: boolean): string {
    return caseSensitive ? this.items[item].content : this.folded[item];
  }
}

function letterCounts(text: string): Uint32Array {
  const counts = new Uint32Array(128);
  for (let i = 0; i < text.length; i++) {
    const code = text.charCodeAt(i);
    if (code < 128) counts[code]++;
  }
  return counts;
}

// Offsets in one growing typed array: hundreds of thousands of hits take no object each. Beside
// each, the four characters after its list's needle (`nextBytes`): a needle typed on is told
// apart by these alone, without reading the texts at hits spread over megabytes, which costs a
// cache miss each.
class Offsets {
  values = new Int32Array(4096);
  next = new Int32Array(4096);
  count = 0;

  // Room for `more` offsets after the `count` kept.
  reserve(more: number): void {
    if (this.count + more <= this.values.length) return;
    const size = Math.max(this.values.length * 2, this.count + more);
    const values = new Int32Array(size);
    const next = new Int32Array(size);
    values.set(this.values.subarray(0, this.count));
    next.set(this.next.subarray(0, this.count));
    this.values = values;
    this.next = next;
  }
}

// The four characters from `at`, one byte each, the first lowest; one outside a byte, or past the
// end, as 0. A needle's own characters are compared this way only from 1 to 255.
function nextBytes(haystack: string, at: number): number {
  const a = haystack.charCodeAt(at);
  const b = haystack.charCodeAt(at + 1);
  const c = haystack.charCodeAt(at + 2);
  const d = haystack.charCodeAt(at + 3);
  return (a < 256 ? a : 0) | ((b < 256 ? b : 0) << 8) | ((c < 256 ? c : 0) << 16) | ((d < 256 ? d : 0) << 24);
}

// How a needle is told at the hits of a list of `known` characters: the next bytes under `mask`
// equal `value`, and the characters from `readFrom` on are read in the text.
interface NeedleTest {
  mask: number;
  value: number;
  readFrom: number;
}

function needleTest(needle: string, known: number): NeedleTest {
  const packed = Math.min(needle.length, known + 4);
  let mask = 0;
  let value = 0;
  let wide = false;
  for (let d = 0; known + d < packed; d++) {
    const code = needle.charCodeAt(known + d);
    if (code > 0 && code < 256) {
      mask |= 0xff << (8 * d);
      value |= code << (8 * d);
    } else wide = true;
  }
  return { mask, value, readFrom: wide ? known : packed };
}

// Every hit of one needle, text by text, as far as the texts have been looked through; their
// offsets too when `kept`.
class HitList {
  looked = 0;
  // How many hits there are up to the end of each text looked at (where they end in the offsets).
  private readonly ends: number[] = [];
  private count = 0;
  // The letter counted from the folded texts' letter counts, or -1.
  private readonly letter: number;

  constructor(
    private readonly corpus: SearchCorpus,
    readonly needle: string,
    readonly caseSensitive: boolean,
    readonly kept: boolean,
    readonly offsets: Offsets,
  ) {
    offsets.count = 0;
    this.letter = !kept && !caseSensitive && needle.length === 1 && needle.charCodeAt(0) < 128 ? needle.charCodeAt(0) : -1;
  }

  // Looks through the texts up to and including `item`.
  cover(item: number): void {
    const { needle, offsets } = this;
    for (; this.looked <= item; this.looked++) {
      const haystack = this.corpus.haystack(this.looked, this.caseSensitive);
      if (this.kept) offsets.reserve(haystack.length);
      // Local views and count: a method call per offset is several times slower in the web view.
      const values = this.kept ? offsets.values : null;
      const next = offsets.next;
      let count = this.count;
      if (this.letter >= 0) count += this.corpus.letterCount(this.looked, this.letter);
      else if (needle !== "") {
        for (let at = haystack.indexOf(needle); at !== -1; at = haystack.indexOf(needle, at + 1)) {
          if (values) {
            values[count] = at;
            next[count] = nextBytes(haystack, at + needle.length);
          }
          count++;
        }
      }
      this.count = count;
      if (values) offsets.count = count;
      this.ends.push(count);
    }
  }

  from(item: number): number {
    return item === 0 ? 0 : this.ends[item - 1];
  }

  to(item: number): number {
    return this.ends[item];
  }
}

// A plain loop over typed arrays, without a call per hit: it runs over every hit per keystroke.
function checkHits(
  offsets: Offsets,
  from: number,
  to: number,
  haystack: string,
  needle: string,
  { mask, value, readFrom }: NeedleTest,
  wholeWordIn: string | null,
): number {
  const { values, next } = offsets;
  const length = needle.length;
  let count = 0;
  for (let h = from; h < to; h++) {
    if ((next[h] & mask) !== value) continue;
    const at = values[h];
    let k = readFrom;
    while (k < length && haystack.charCodeAt(at + k) === needle.charCodeAt(k)) k++;
    if (k < length || (wholeWordIn !== null && !isWholeWordAt(wholeWordIn, at, length))) continue;
    count++;
  }
  return count;
}

export interface FoundFile {
  item: number;
  path: string;
  count: number;
}

// One search over a corpus: the files with at least one match, in the corpus's order. Its hits
// are those of a hit list whose needle its own extends, checked for the rest of the needle. It
// holds until the corpus is asked for another search, which may take over the list's array.
export class CorpusSearch {
  readonly files: FoundFile[] = [];
  total = 0;
  private looked = 0;
  private readonly test: NeedleTest;

  constructor(
    private readonly corpus: SearchCorpus,
    readonly needle: string,
    readonly options: SearchOptions,
    private readonly hits: HitList,
  ) {
    this.test = needleTest(needle, hits.needle.length);
  }

  // Looks through up to `texts` more of the corpus's texts.
  advance(texts: number): void {
    const { items } = this.corpus;
    const end = Math.min(items.length, this.looked + texts);
    for (; this.looked < end; this.looked++) {
      const item = this.looked;
      this.hits.cover(item);
      const count = this.options.wholeWord || this.needle !== this.hits.needle ? this.check(item) : this.hits.to(item) - this.hits.from(item);
      if (count === 0) continue;
      this.files.push({ item, path: items[item].path, count });
      this.total += count;
    }
  }

  // The hits of the list's in a text where the whole needle is, as a whole word if asked.
  private check(item: number): number {
    const { corpus, hits, needle } = this;
    return checkHits(
      hits.offsets,
      hits.from(item),
      hits.to(item),
      corpus.haystack(item, this.options.caseSensitive),
      needle,
      this.test,
      this.options.wholeWord ? corpus.items[item].content : null,
    );
  }
}
