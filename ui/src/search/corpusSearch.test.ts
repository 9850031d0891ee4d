import { describe, expect, it } from "vitest";
import { SearchCorpus, type CorpusSearch } from "./corpusSearch";
import { searchFiles, type SearchOptions } from "./textSearch";

const plain: SearchOptions = { caseSensitive: false, wholeWord: false };
const whole: SearchOptions = { caseSensitive: false, wholeWord: true };
const exact: SearchOptions = { caseSensitive: true, wholeWord: false };

const items = [
  { path: "/w/a.md", content: "Cat\ncat catalog" },
  { path: "/w/b.md", content: "dog" },
  { path: "/w/c.md", content: "concatenate CAT aaaa" },
  { path: "/w/d.md", content: "İstanbul cat İİ iii ΟΔΟΣ" },
];

// Every match of a search, rebuilt as searchFiles gives them.
const listed = (search: CorpusSearch) => ({
  total: search.total,
  files: search.files.map((file, f) => ({
    path: file.path,
    matches: Array.from({ length: file.count }, (_, index) => search.match(f, index)),
  })),
});

const fresh = (query: string, options: SearchOptions) => {
  const files = searchFiles(items, query, options);
  return { total: files.reduce((sum, file) => sum + file.matches.length, 0), files };
};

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
