import { describe, expect, it } from "vitest";
import {
  addTallies,
  computeReadability,
  countSyllables,
  countWords,
  documentText,
  fileWordText,
  goalProgress,
  parseGoalEntry,
  readabilityTally,
  readingLevel,
} from "./readability";

const CAT = "The cat sat on the mat.";

describe("computeReadability", () => {
  it.each([
    [
      "one short sentence",
      CAT,
      { words: 6, sentences: 1, syllables: 6, complexWords: 0, fleschKincaid: 0, gunningFog: 2.4, fleschEase: 100, readingTime: 1, level: "Elementary" },
    ],
    [
      "the same five times",
      Array(5).fill(CAT).join(" "),
      { words: 30, sentences: 5, syllables: 30, complexWords: 0, fleschKincaid: 0, gunningFog: 2.4, fleschEase: 100, readingTime: 1, level: "Elementary" },
    ],
    [
      "digits and punctuation only",
      "12 345, 6789!",
      { words: 1, sentences: 1, syllables: 0, complexWords: 0, fleschKincaid: 0, gunningFog: 0.4, fleschEase: 100, readingTime: 1, level: "Elementary" },
    ],
    [
      "white space only",
      "  \n\t ",
      { words: 0, sentences: 0, syllables: 0, complexWords: 0, fleschKincaid: 0, gunningFog: 0, fleschEase: 100, readingTime: 0, level: "N/A" },
    ],
  ])("%s", (_name, text, expected) => {
    expect(computeReadability(text)).toEqual(expected);
  });

  it("grades long words and sentences and reads 238 words a minute", () => {
    const sentence = "Interdisciplinary collaboration necessitates considerable organizational flexibility";
    const stats = computeReadability(`${sentence}.`);
    expect(stats).toMatchObject({ words: 6, sentences: 1, complexWords: 6, level: "Graduate" });
    expect(stats.fleschEase).toBe(0);
    const text = Array(239).fill("word").join(" ");
    expect(computeReadability(text).readingTime).toBe(2);
    expect(computeReadability(Array(238).fill("word").join(" ")).readingTime).toBe(1);
  });

  it.each([
    [5, "Elementary"],
    [5.1, "Grade 5"],
    [6.5, "Grade 7"],
    [12, "Grade 12"],
    [12.1, "College"],
    [16, "College"],
    [16.1, "Graduate"],
  ])("grade %d reads %s", (grade, level) => {
    expect(readingLevel(grade)).toBe(level);
  });
});

describe("addTallies", () => {
  // Cut before any white space into three pieces (the middle one empty or blank among them), added
  // either way round: the whole text's tally, a sentence cut in two counted once.
  it.each([
    ["prose", "The cat sat. On the mat!  Then it left"],
    ["no sentence end", "one two   three four"],
    ["ends only, around white space", " ... !! ? "],
  ])("%s", (_name, text) => {
    const whole = readabilityTally(text);
    const cuts = [...text.matchAll(/\s/g)].map((match) => match.index);
    for (const first of cuts) {
      for (const second of cuts.filter((cut) => cut >= first)) {
        const [a, b, c] = [text.slice(0, first), text.slice(first, second), text.slice(second)].map(readabilityTally);
        expect(addTallies(addTallies(a, b), c)).toEqual(whole);
        expect(addTallies(a, addTallies(b, c))).toEqual(whole);
      }
    }
  });
});

describe("countSyllables", () => {
  it.each([
    ["the", 1],
    ["table", 2],
    ["created", 1],
    ["beautiful", 4],
    ["readability", 5],
    ["Readability,", 5],
    ["ypsilon", 2],
    ["rhythm", 1],
    ["42", 1],
  ])("%s has %i", (word, count) => {
    expect(countSyllables(word)).toBe(count);
  });
});

describe("goalProgress and goal entry", () => {
  it.each([
    [250, 500, { count: 250, goal: 500, percent: 50, remaining: 250, complete: false }],
    [600, 500, { count: 600, goal: 500, percent: 100, remaining: 0, complete: true }],
    [500, 500, { count: 500, goal: 500, percent: 100, remaining: 0, complete: true }],
    [1, 3, { count: 1, goal: 3, percent: 33, remaining: 2, complete: false }],
    [12.9, 0, { count: 12, goal: 0, percent: 0, remaining: 0, complete: false }],
    [Number.NaN, -5, { count: 0, goal: 0, percent: 0, remaining: 0, complete: false }],
    [10, Number.POSITIVE_INFINITY, { count: 10, goal: 0, percent: 0, remaining: 0, complete: false }],
  ])("%d of %d", (count, goal, expected) => {
    expect(goalProgress(count, goal)).toEqual(expected);
  });

  it.each([
    ["500", 500],
    ["12.7", 12],
    ["  +40 words", 40],
    ["0", null],
    ["-3", null],
    ["", null],
    ["many", null],
  ])("%j sets %s", (entry, goal) => {
    expect(parseGoalEntry(entry)).toBe(goal);
  });
});

describe("word counts", () => {
  const tree = {
    type: "doc",
    content: [
      { type: "heading", content: [{ type: "text", text: "A title" }] },
      { type: "paragraph", content: [{ type: "text", text: "two" }, { type: "text", text: "words" }] },
    ],
  };
  const wrapper = JSON.stringify({ version: 1, title: "Lots of title words here", docMode: "doc", content: tree }, null, 2);

  it.each([
    ["an editor document's JSON", JSON.stringify(tree), "A title two words"],
    ["a rich document file", wrapper, "A title two words"],
    ["markup", "<p>Hello <b>bold</b></p><p>world</p>", "Hello boldworld"],
    ["&nbsp;", "one&nbsp;two", "one two"],
    ["a lone <", "a < b", "a < b"],
    ["Markdown starting with a link", "[a](b) c", "[a](b) c"],
    ["a number", "2024", "2024"],
  ])("document text of %s", (_name, content, text) => {
    expect(documentText(content)).toBe(text);
  });

  it.each([
    ["notes.md", "# Title\n\nsome  words\there ", 5],
    ["notes.md", "", 0],
    ["notes.md", " \n ", 0],
    ["notes.md", JSON.stringify(tree), 2],
    ["story.tgd", wrapper, 4],
    ["STORY.TVD", JSON.stringify(tree), 4],
    ["story.tgd", "{ not json at all", 5],
    ["story.tgd", JSON.stringify({ type: "doc", content: [] }), 1],
  ])("%s holding %j counts %i", (path, content, count) => {
    expect(countWords(fileWordText(path, content))).toBe(count);
  });

  it("counts runs of non-white-space", () => {
    expect(countWords("  a\u00a0b\n\nc\td  ")).toBe(4);
  });
});
