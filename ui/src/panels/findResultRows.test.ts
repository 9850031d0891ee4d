import { describe, expect, it } from "vitest";
import { ListScroll, MAX_LIST_HEIGHT, ResultRows } from "./findResultRows";
import { FoundMatches } from "../search/shardedCorpus";

describe("ResultRows", () => {
  const items = [
    { path: "/w/a", content: "x x" },
    { path: "/w/b", content: "none" },
    { path: "/w/c", content: "x" },
  ];
  const files = [
    { item: 0, path: "/w/a", count: 2 },
    { item: 2, path: "/w/c", count: 1 },
  ];
  const search = new FoundMatches(items, "x", { caseSensitive: false, wholeWord: false }, files, 3);
  const rows = new ResultRows(search);

  it("puts each file's heading before its matches and numbers the results across files", () => {
    expect(rows.count).toBe(5);
    expect(Array.from({ length: rows.count }, (_, row) => rows.at(row))).toEqual([
      { kind: "file", path: "/w/a", count: 2 },
      { kind: "match", file: 0, index: 0, result: 0 },
      { kind: "match", file: 0, index: 1, result: 1 },
      { kind: "file", path: "/w/c", count: 1 },
      { kind: "match", file: 1, index: 0, result: 2 },
    ]);
    expect([0, 1, 2].map((result) => [rows.rowOfResult(result), rows.result(result)])).toEqual([
      [1, { path: "/w/a", index: 0 }],
      [2, { path: "/w/a", index: 1 }],
      [4, { path: "/w/c", index: 0 }],
    ]);
  });
});

describe("ListScroll", () => {
  it.each([
    ["a short list scrolls row by row", 100],
    ["a list beyond the height cap scrolls in proportion", 1_000_000],
  ])("%s", (_label, count) => {
    const scroll = new ListScroll(count, 20, 400);
    expect(scroll.height).toBe(Math.min(count * 20, MAX_LIST_HEIGHT));
    const end = scroll.height - 400;
    // The first row at the top, the last row at the bottom, each at either end.
    expect(scroll.top(0, 0)).toBe(0);
    expect(scroll.top(count - 1, end)).toBeCloseTo(scroll.height - 20);
    expect(scroll.reveal(0, 0)).toBeNull();
    expect(scroll.reveal(count - 1, 0)).toBeCloseTo(end);
    expect(scroll.reveal(0, end)).toBe(0);
    const middle = scroll.reveal(count / 2, 0)!;
    expect(scroll.top(count / 2, middle)).toBeCloseTo(middle + 400 - 20);
  });
});
