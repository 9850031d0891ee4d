import type { TreeEntry } from "../workspace";
import { scoreQuickOpen, scoreText } from "./quickOpenScore";
import { romanNumeral } from "./roman";

const file = (path: string): TreeEntry => ({ children: [], isDirectory: false, name: path.split("/").pop()!, path });

describe("quick-open scores", () => {
  it.each([
    ["readme.md", "rd", 4 + 1 - 0.05 * 7],
    ["README.md", "RE", 8 - 0.05 * 7],
    ["acb", "abc", null],
    ["notes/today.md", "today", 1 + 1 + 4 * 3 - 0.05 * 9],
    ["a b", "a b", 12],
    ["ab", "a  ", null],
    ["x", "X", 4],
  ])("%s for %j", (text, query, expected) => {
    const score = scoreText(text, query);
    if (expected === null) expect(score).toBeNull();
    else expect(score).toBeCloseTo(expected, 10);
  });

  it("lists 12 files in tree order for a blank query and the best 14, ties in tree order, for a query", () => {
    const tree = Array.from({ length: 20 }, (_, i) => file(`/ws/note-${String(i).padStart(2, "0")}.md`));
    expect(scoreQuickOpen(tree, "/ws", "   ").map((result) => result.text)).toEqual(tree.slice(0, 12).map((entry) => entry.name));
    const found = scoreQuickOpen([file("/ws/deep/inside/note.md"), ...tree, file("/ws/n.md")], "/ws", "n");
    expect(found).toHaveLength(14);
    expect(found[0].text).toBe("n.md");
    expect(found.slice(1, 4).map((result) => result.text)).toEqual(["note-00.md", "note-01.md", "note-02.md"]);
  });

  it("measures paths from the workspace and keeps matches that score below zero", () => {
    const long = file("/ws/some/very/long/folder/name/for/this/file-with-a-long-name.md");
    const [result] = scoreQuickOpen([long], "/ws", "z");
    expect(result).toBeUndefined();
    const [kept] = scoreQuickOpen([long], "/ws", "e");
    expect(kept.text).toBe("some/very/long/folder/name/for/this/file-with-a-long-name.md");
    expect(kept.score).toBeLessThan(0);
  });
});

describe("folios", () => {
  it.each([
    [1, "i"], [4, "iv"], [9, "ix"], [12, "xii"], [14, "xiv"], [39, "xxxix"], [40, "xl"], [49, "xlix"], [90, "xc"], [400, "cd"], [1994, "mcmxciv"],
  ])("%i is %s", (value, numeral) => {
    expect(romanNumeral(value)).toBe(numeral);
  });
});
