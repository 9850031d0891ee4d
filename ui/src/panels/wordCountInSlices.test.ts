import { afterEach, describe, expect, it, vi } from "vitest";
import { countWords } from "./readability";
import { countWordsInSlices } from "./wordCountInSlices";

afterEach(() => vi.useRealTimers());

describe("countWordsInSlices", () => {
  // Slices of 4 characters end inside words, between them and in runs of spaces.
  it.each(["", "   ", "one", "one two", "  lead and trail  ", "a\nb\tc  d", "longerword split across slices", "x ".repeat(50)])(
    "counts %j as countWords does",
    async (text) => {
      vi.useFakeTimers();
      const done = vi.fn();
      countWordsInSlices(text, done, 4);
      await vi.runAllTimersAsync();
      expect(done).toHaveBeenCalledExactlyOnceWith(countWords(text));
    },
  );

  it("answers a text of one slice at once, a longer one in later tasks, and stops when asked", () => {
    vi.useFakeTimers();
    const done = vi.fn();
    countWordsInSlices("a b c", done, 100);
    expect(done).toHaveBeenCalledWith(3);
    const later = vi.fn();
    const stop = countWordsInSlices("a b c d e f", later, 4);
    expect(later).not.toHaveBeenCalled();
    stop();
    vi.runAllTimers();
    expect(later).not.toHaveBeenCalled();
  });
});
