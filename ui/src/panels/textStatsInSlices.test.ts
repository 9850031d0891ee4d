import { afterEach, describe, expect, it, vi } from "vitest";
import { computeReadability, countWords } from "./readability";
import { textStatsInSlices } from "./textStatsInSlices";

afterEach(() => vi.useRealTimers());

const PROSE = "The cat sat on the mat. Interdisciplinary collaboration necessitates flexibility! Did it? Yes... ";

describe("textStatsInSlices", () => {
  // Slices of 8 characters: cuts fall inside sentences, after runs of "!?." and before them.
  it.each([
    ["empty", ""],
    ["white space only", "  \n\t "],
    ["no sentence end", "word ".repeat(40)],
    ["prose", PROSE.repeat(6)],
    ["runs of ends and breaks", "Wait!!!\n\nWhat?! 12 345, 6789. ".repeat(10) + "tail without end"],
    ["breaks around the text", "\n\n   One two three. Four five six seven eight nine ten eleven.   \n"],
    ["ends and nothing else", "... !!! ?? ".repeat(6)],
    ["long words", "Incomprehensibilities notwithstanding, characteristically. ".repeat(8)],
    ["runs of white space longer than a slice", `one two${" ".repeat(20)}three four. five six${"\n".repeat(20)}seven`],
  ])("%s: the figures countWords and computeReadability give", async (_name, text) => {
    vi.useFakeTimers();
    const done = vi.fn();
    textStatsInSlices(text, done, 8);
    await vi.runAllTimersAsync();
    const words = countWords(text);
    expect(done).toHaveBeenCalledExactlyOnceWith({ words, stats: words >= 30 ? computeReadability(text) : null });
  });

  it("cuts a text without sentence ends as often as any other", () => {
    vi.useFakeTimers();
    const done = vi.fn();
    textStatsInSlices("word ".repeat(40), done, 8);
    vi.advanceTimersToNextTimer();
    expect(done).not.toHaveBeenCalled();
    vi.runAllTimers();
    expect(done).toHaveBeenCalledOnce();
  });

  it("answers a text of one slice at once, a longer one in later tasks, and stops when asked", () => {
    vi.useFakeTimers();
    const done = vi.fn();
    textStatsInSlices("a b c", done, 100);
    expect(done).toHaveBeenCalledWith({ words: 3, stats: null });
    const later = vi.fn();
    const stop = textStatsInSlices(PROSE.repeat(2), later, 8);
    expect(later).not.toHaveBeenCalled();
    stop();
    vi.runAllTimers();
    expect(later).not.toHaveBeenCalled();
  });
});
