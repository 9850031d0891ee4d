import { addTallies, countWords, readabilityOf, readabilityTally, type ReadabilityStats } from "./readability";
import { SLICE_CHARS } from "./wordCountInSlices";
import { inBackground } from "../support/backgroundWork";

// Readability figures of a long text take longer than a frame (a 1 MiB file ~300 ms here): the
// text is counted a piece at a time, each piece its own task (waiting while a long file opens,
// `inBackground`), cut only before white space, where the pieces' tallies add up to the whole
// text's. A text with few sentence ends (a list, notes without full stops) is cut as often.

const WHITE_SPACE = /\s/g;

export interface TextStats {
  words: number;
  // Only from 30 words on, where the figures mean something.
  stats: ReadabilityStats | null;
}

function pieceEnd(text: string, from: number): number {
  WHITE_SPACE.lastIndex = from;
  const end = WHITE_SPACE.exec(text);
  return end === null ? text.length : end.index;
}

// Counts `text` as countWords and computeReadability do and hands the figures to `done`: at once
// for a text of one slice, otherwise in later tasks. The answered function stops the count.
export function textStatsInSlices(text: string, done: (figures: TextStats) => void, sliceChars = SLICE_CHARS): () => void {
  let words = 0;
  let tally = readabilityTally("");
  let start = 0;
  let stop = () => undefined as void;
  const slice = () => {
    const end = start + sliceChars >= text.length ? text.length : pieceEnd(text, start + sliceChars);
    const piece = text.slice(start, end);
    words += countWords(piece);
    tally = addTallies(tally, readabilityTally(piece));
    start = end;
    if (start < text.length) stop = inBackground(slice);
    else done({ words, stats: words >= 30 ? readabilityOf(tally) : null });
  };
  // A longer text waits for its first slice too: it is often shown in the task that opens a tab.
  if (text.length <= sliceChars) slice();
  else stop = inBackground(slice);
  return () => stop();
}
