import { describe, expect, it } from "vitest";
import { SearchCorpus, type CorpusSearch } from "./corpusSearch";
import { searchFiles, type FileMatches, type SearchItem, type SearchOptions } from "./textSearch";

const plain: SearchOptions = { caseSensitive: false, wholeWord: false };
const whole: SearchOptions = { caseSensitive: false, wholeWord: true };
const exact: SearchOptions = { caseSensitive: true, wholeWord: false };

const items = [
  { path: "/w/a.md", content: "Cat\ncat catalog" },
  { path: "/w/b.md", content: "dog" },
  { path: "/w/c.md", content: "concatenate CAT aaaa" },
  { path: "/w/d.md", content: "İstanbul cat İİ iii ΟΔΟΣ" },
];

// What a search counts, and the same counted from searchFiles.
const listed = (search: CorpusSearch) => ({ total: search.total, files: search.files.map(({ path, count }) => ({ path, count })) });
const counted = (files: FileMatches[]) => ({
  total: files.reduce((sum, file) => sum + file.matches.length, 0),
  files: files.map((file) => ({ path: file.path, count: file.matches.length })),
});

const fresh = (query: string, options: SearchOptions) => counted(searchFiles(items, query, options));

// Many hits of "x" and few of its longer words; characters outside a byte, a NUL and hits at a
// text's end sit where the characters after a list's needle are compared.
const typedOn = [
  { path: "/n/a.md", content: "xa xa xa xylophone xa xylophones x" },
  { path: "/n/b.md", content: "xa xa xa xa xa xa xa xa xa xa xyl\u011fphone" },
  { path: "/n/c.md", content: "xa xa xa xa xa xa xa xa xa xa XYLOPHONE xy\u0100z x\u0000y xy" },
  { path: "/n/d.md", content: "xa xa xa xa xa xa xa xa xa xa xa xa xa xa xylophone xİ xi" },
];

describe("SearchCorpus", () => {
  it.each([
    ["typed letter by letter", plain, ["c", "ca", "cat", "cata", "catal"]],
    ["letters deleted and typed again", plain, ["cat", "ca", "c", "ca", "cat", "cats", "cat"]],
    ["a query changed, not extended", plain, ["cat", "dog", "do", "cat"]],
    ["overlapping hits narrowed", plain, ["a", "aa", "aaa", "aaaa", "aaaaa", "aa"]],
    ["a dotted capital I typed after its plain letter", plain, ["i", "iİ", "İi", "İ", "ii"]],
    ["a final sigma", plain, ["ο", "οδ", "οδοσ", "ΟΔΟΣ"]],
    ["case counting", exact, ["C", "CA", "CAT", "c", "cat"]],
    ["whole words narrowed from hits that were not whole", whole, ["c", "ca", "cat", "cata", "cat", "catalog"]],
  ] as const)("%s: each step finds what a fresh search finds", (_label, options, queries) => {
    const corpus = new SearchCorpus(items);
    for (const query of queries) expect(listed(corpus.search(query, options)), query).toEqual(fresh(query, options));
  });

  it.each([
    ["gathered in full", plain, "c", "ca", 10],
    ["gathered in part, then typed on", plain, "c", "cat", 1],
    ["case counting", exact, "C", "CA", 2],
    ["a letter outside ASCII", plain, "ο", "οδ", 1],
    ["a dotted capital I, counted as its folded letter", plain, "i", "iİ", 3],
  ] as const)("%s: a single letter counted, its hits gathered after, then typed on", (_label, options, letter, next, texts) => {
    const corpus = new SearchCorpus(items);
    expect(listed(corpus.search(letter, options))).toEqual(fresh(letter, options));
    expect(corpus.gatherAhead(texts)).toBe(texts < items.length);
    expect(listed(corpus.search(next, options))).toEqual(fresh(next, options));
    expect(listed(corpus.search(letter, options))).toEqual(fresh(letter, options));
  });

  it.each([
    ["typed on past the compared characters", plain, ["x", "xy", "xyl", "xylo", "xylop", "xyloph", "xylophones", "xylophone"]],
    ["deleted back below the list", plain, ["x", "xy", "xylo", "xyl", "xy", "x", "xa"]],
    ["emptied and typed again", plain, ["x", "xy", "", "x", "xy", "xyl"]],
    ["characters outside a byte and a NUL", plain, ["x", "xy", "xyl", "xylğ", "xylğphone", "xy\u0100", "xy\u0100z", "x\u0000", "x\u0000y", "xi", "xİ"]],
    ["case counting typed on", exact, ["x", "xy", "xyl", "xylo", "X", "XY", "XYLOPHONE"]],
    ["whole words typed on", whole, ["x", "xy", "xylo", "xylophone", "xylophones"]],
  ] as const)("%s: each step finds what a fresh search finds", (_label, options, queries) => {
    const corpus = new SearchCorpus(typedOn);
    const freshOf = (query: string) => counted(searchFiles(typedOn, query, options));
    for (const query of queries) expect(listed(corpus.search(query, options)), query).toEqual(freshOf(query));
  });

  it("carries a list gathered while texts are added past its compared characters", () => {
    const growing = new SearchCorpus();
    const seen: SearchItem[] = [];
    // The list of "x" gathered over two texts, then the texts looked through up to "xylo".
    [["x", 2], ["xy", 2], ["xyl", 2], ["xylo", 1]].forEach(([query, texts], i) => {
      growing.add(typedOn[i]);
      seen.push(typedOn[i]);
      growing.countAhead(query as string, plain, texts as number);
    });
    for (const query of ["xylo", "xylophone", "xy"]) expect(listed(growing.search(query, plain)), query).toEqual(counted(searchFiles(seen, query, plain)));
  });

  it("narrows nothing across a change of options", () => {
    const corpus = new SearchCorpus(items);
    corpus.search("ca", exact);
    expect(listed(corpus.search("cat", plain))).toEqual(fresh("cat", plain));
    corpus.search("ca", plain);
    expect(listed(corpus.search("cat", whole))).toEqual(fresh("cat", whole));
  });

  it.each([plain, whole, exact])("a search carried on while texts are added, its query changing, ends as a fresh one (%o)", (options) => {
    const growing = new SearchCorpus();
    // "ca" counted over one text, "cat" over none, "dog" over two (one of them not looked at
    // before), "cat" again over one; the last search looks through the rest when it is searched.
    [["ca", 1], ["cat", 0], ["dog", 2], ["cat", 1]].forEach(([query, texts], i) => {
      growing.add(items[i]);
      growing.countAhead(query as string, options, texts as number);
    });
    // Then searched on, shortened below what was first looked for, and typed on.
    for (const query of ["cat", "c", "ca", "at", "a", "at", "dog"]) {
      expect(listed(growing.search(query, options)), query).toEqual(fresh(query, options));
    }
  });
});
