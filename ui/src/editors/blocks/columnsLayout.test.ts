import { describe, expect, it } from "vitest";
import { columnCount, dragShares, readShares, readTexts, withCount } from "./columnsLayout";

const third = 100 / 3;

describe("columns", () => {
  it.each([
    [3, 3],
    [undefined, 2],
    ["4", 4],
    ["abc", 2],
    [Number.NaN, 2],
    [-1, 2],
    [2.6, 3],
    [1e9, 4],
    [Number.POSITIVE_INFINITY, 2],
  ])("a count of %s draws %s columns", (count, drawn) => {
    expect(columnCount(count)).toBe(drawn);
  });

  it.each([
    ["fitting widths", "[20,30,50]", 3, [20, 30, 50]],
    ["too few widths", "[50,50]", 3, [third, third, third]],
    ["not JSON", "[50,", 2, [50, 50]],
    ["not an array", '{"0":50}', 2, [50, 50]],
    ["not numbers", '["a","b"]', 2, [50, 50]],
    ["the default", "[]", 2, [50, 50]],
  ])("shares from %s", (_name, widths, count, shares) => {
    expect(readShares(widths, count)).toEqual(shares);
  });

  it.each([
    ["fitting texts", '["a","b"]', 2, ["a", "b"]],
    ["too few texts", '["a"]', 2, ["a", ""]],
    ["not JSON", "nope", 3, ["", "", ""]],
  ])("texts from %s", (_name, contents, count, texts) => {
    expect(readTexts(contents, count)).toEqual(texts);
  });

  it.each([
    ["three to two drops the third text", ["a", "b", "c"], 2, { count: 2, widths: "[50,50]", contents: '["a","b"]' }],
    ["two to four adds empty columns", ["a", "b"], 4, { count: 4, widths: "[25,25,25,25]", contents: '["a","b","",""]' }],
    ["five is limited to four", ["a"], 5, { count: 4, widths: "[25,25,25,25]", contents: '["a","","",""]' }],
  ])("%s, all shares equal again", (_name, texts, count, attrs) => {
    expect(withCount(count, texts)).toEqual(attrs);
  });

  it.each([
    ["far left", [50, 50], 0, -40, [10, 90]],
    ["far right", [50, 50], 0, 900, [90, 10]],
    ["to the middle of a pair", [20, 30, 50], 1, 350, [20, 15, 65]],
    ["the last pair keeps the others", [25, 25, 25, 25], 2, 700, [25, 25, 20, 30]],
  ])("dragging to the %s", (_name, shares, index, x, expected) => {
    const next = dragShares(shares, index, x, 1000);
    next.forEach((share, at) => expect(share).toBeCloseTo(expected[at], 9));
  });
});
