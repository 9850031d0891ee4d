import { describe, expect, it } from "vitest";
import { localShard, ShardedCorpus, type FoundMatches } from "./shardedCorpus";
import { searchFiles, type SearchItem, type SearchOptions } from "./textSearch";

const plain: SearchOptions = { caseSensitive: false, wholeWord: false };
const whole: SearchOptions = { caseSensitive: false, wholeWord: true };
const exact: SearchOptions = { caseSensitive: true, wholeWord: false };

const items: SearchItem[] = [
  { path: "/w/a.md", content: "Cat\ncat catalog" },
  { path: "/w/b.md", content: "dog" },
  { path: "/w/c.md", content: "concatenate CAT aaaa" },
  { path: "/w/d.md", content: "İstanbul cat İİ iii ΟΔΟΣ" },
  { path: "/w/e.md", content: "xa xa xylophone cat\r\nxylophones CAT" },
];

// Every match of a search, as searchFiles gives them.
const listed = (search: FoundMatches) => ({
  total: search.total,
  files: search.files.map((file, f) => ({ path: file.path, matches: Array.from({ length: file.count }, (_, index) => search.match(f, index)) })),
});
const fresh = (texts: SearchItem[], query: string, options: SearchOptions) => {
  const files = searchFiles(texts, query, options);
  return { total: files.reduce((sum, file) => sum + file.matches.length, 0), files };
};

describe("ShardedCorpus", () => {
  it.each([1, 2, 3, 7])("in %i parts, finds what a fresh search finds, query by query", async (parts) => {
    const corpus = new ShardedCorpus(parts, localShard);
    items.forEach((item) => corpus.add(item));
    for (const [query, options] of [
      ["c", plain],
      ["ca", plain],
      ["cat", whole],
      ["x", plain],
      ["xylophone", plain],
      ["", plain],
      ["İ", plain],
      ["CAT", exact],
      ["i", plain],
    ] as const) {
      expect(listed(await corpus.search(query, options)), query).toEqual(fresh(items, query, options));
    }
    corpus.close();
  });

  it("counts a query typed while texts come in, and answers searches asked back to back in order", async () => {
    const corpus = new ShardedCorpus(3, localShard);
    corpus.add(items[0]);
    corpus.typed("ca", plain);
    corpus.add(items[1]);
    corpus.add(items[2]);
    corpus.typed("cat", plain);
    corpus.add(items[3]);
    corpus.add(items[4]);
    const asked = [corpus.search("ca", plain), corpus.search("cat", plain), corpus.search("cats", plain), corpus.search("c", exact)];
    corpus.add({ path: "/w/late.md", content: "cat" });
    const answers = await Promise.all(asked);
    expect(answers.map((answer) => answer.query)).toEqual(["ca", "cat", "cats", "c"]);
    // Each over the texts added before it was asked.
    expect(answers.map(listed)).toEqual([fresh(items, "ca", plain), fresh(items, "cat", plain), fresh(items, "cats", plain), fresh(items, "c", exact)]);
    expect(listed(await corpus.search("cat", plain))).toEqual(fresh([...items, { path: "/w/late.md", content: "cat" }], "cat", plain));
    corpus.close();
  });
});
