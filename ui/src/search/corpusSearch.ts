import { foldCase, hitStarts, isWholeWordAt, lineStartsOf, matchAt, needleOf, type FindMatch, type SearchItem, type SearchOptions } from "./textSearch";

// Texts searched again and again while a query is typed: each is folded once, as it is added; a
// search counts, and the lines of a file's matches are found when they are shown.
export class SearchCorpus {
  readonly items: SearchItem[] = [];
  private readonly folded: string[] = [];
  private readonly lines: (number[] | undefined)[] = [];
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
    this.folded.push(foldCase(item.content));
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
    const hits = this.hits;
    const extended = hits !== null && hits.kept && hits.caseSensitive === options.caseSensitive && hits.needle !== "" && needle.startsWith(hits.needle);
    if (extended && !this.fewerAfresh(needle, hits)) return (this.last = new CorpusSearch(this, needle, { ...options }, hits));
    const root = byFirstLetter && !extended ? needle.slice(0, 1) : needle;
    // A single letter can hit millions of times; once the texts are in, its hits are only counted
    // and the next letter starts a list.
    const kept = byFirstLetter || root.length > 1 || options.wholeWord;
    this.hits = new HitList(this, root, options.caseSensitive, kept, hits?.offsets ?? new Offsets());
    return (this.last = new CorpusSearch(this, needle, { ...options }, this.hits));
  }

  // Checking every hit of a list costs more than looking afresh for a needle with far fewer hits,
  // as after a common first letter.
  private fewerAfresh(needle: string, hits: HitList): boolean {
    const last = this.last;
    return last !== null && last.needle !== "" && needle.startsWith(last.needle) && last.total * 4 < hits.offsets.count;
  }

  haystack(item: number, caseSensitive: boolean): string {
    return caseSensitive ? this.items[item].content : this.folded[item];
  }

  match(item: number, start: number, length: number, index: number): FindMatch {
    const text = this.items[item].content;
    return matchAt(text, (this.lines[item] ??= lineStartsOf(text)), start, length, index);
  }
}

// Offsets in one growing typed array: hundreds of thousands of hits take no object each.
class Offsets {
  values = new Int32Array(4096);
  count = 0;

  // Room for `more` offsets after the `count` kept.
  reserve(more: number): Int32Array {
    if (this.count + more > this.values.length) {
      const grown = new Int32Array(Math.max(this.values.length * 2, this.count + more));
      grown.set(this.values.subarray(0, this.count));
      this.values = grown;
    }
    return this.values;
  }
}

// Every hit of one needle, text by text, as far as the texts have been looked through; their
// offsets too when `kept`.
class HitList {
  looked = 0;
  // How many hits there are up to the end of each text looked at (where they end in the offsets).
  private readonly ends: number[] = [];
  private count = 0;

  constructor(
    private readonly corpus: SearchCorpus,
    readonly needle: string,
    readonly caseSensitive: boolean,
    readonly kept: boolean,
    readonly offsets: Offsets,
  ) {
    offsets.count = 0;
  }

  // Looks through the texts up to and including `item`.
  cover(item: number): void {
    const { needle, offsets } = this;
    for (; this.looked <= item; this.looked++) {
      const haystack = this.corpus.haystack(this.looked, this.caseSensitive);
      // A local view and count: a method call per offset is several times slower in the web view.
      const values = this.kept ? offsets.reserve(haystack.length) : null;
      let count = this.count;
      if (needle !== "") {
        for (let at = haystack.indexOf(needle); at !== -1; at = haystack.indexOf(needle, at + 1)) {
          if (values) values[count] = at;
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

// A plain loop over a typed array, without a call per hit: it runs over every hit per keystroke.
function checkHits(
  offsets: Int32Array,
  from: number,
  to: number,
  haystack: string,
  needle: string,
  known: number,
  wholeWordIn: string | null,
  starts: number[] | null,
): number {
  // The letter typed last is looked at first: along a word typed on, it tells most hits apart.
  const last = needle.length - 1;
  const lastCode = needle.charCodeAt(last);
  let count = 0;
  for (let h = from; h < to; h++) {
    const at = offsets[h];
    if (known <= last && haystack.charCodeAt(at + last) !== lastCode) continue;
    let k = known;
    while (k < last && haystack.charCodeAt(at + k) === needle.charCodeAt(k)) k++;
    if (k < last || (wholeWordIn !== null && !isWholeWordAt(wholeWordIn, at, needle.length))) continue;
    starts?.push(at);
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
  // The match offsets of the files whose rows were drawn.
  private readonly drawn = new Map<number, number[]>();

  constructor(
    private readonly corpus: SearchCorpus,
    readonly needle: string,
    readonly options: SearchOptions,
    private readonly hits: HitList,
  ) {}

  // Looks through up to `texts` more of the corpus's texts.
  advance(texts: number): void {
    const { items } = this.corpus;
    const end = Math.min(items.length, this.looked + texts);
    for (; this.looked < end; this.looked++) {
      const item = this.looked;
      this.hits.cover(item);
      const count = this.options.wholeWord || this.needle !== this.hits.needle ? this.check(item, null) : this.hits.to(item) - this.hits.from(item);
      if (count === 0) continue;
      this.files.push({ item, path: items[item].path, count });
      this.total += count;
    }
  }

  // The hits of the list's in a text where the whole needle is, as a whole word if asked; their
  // offsets pushed to `starts` when given.
  private check(item: number, starts: number[] | null): number {
    const { corpus, hits, needle } = this;
    return checkHits(
      hits.offsets.values,
      hits.from(item),
      hits.to(item),
      corpus.haystack(item, this.options.caseSensitive),
      needle,
      hits.needle.length,
      this.options.wholeWord ? corpus.items[item].content : null,
      starts,
    );
  }

  // Match `index` of the `file`-th file with matches.
  match(file: number, index: number): FindMatch {
    const { item } = this.files[file];
    let starts = this.drawn.get(item);
    if (!starts) {
      if (this.hits.kept) this.check(item, (starts = []));
      else starts = hitStarts(this.corpus.items[item].content, this.corpus.haystack(item, this.options.caseSensitive), this.needle, false);
      this.drawn.set(item, starts);
    }
    return this.corpus.match(item, starts[index], this.needle.length, index);
  }
}
