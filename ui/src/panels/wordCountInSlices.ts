import { inBackground } from "../support/backgroundWork";

// Counting the words of a long file takes longer than a frame (a 5 MiB file ~250 ms here): it is
// done a slice at a time, each slice its own task, so that the page never stops for it; the
// slices wait while a long file opens (`inBackground`).
export const SLICE_CHARS = 100_000;

// Counts the words of `text` as countWords does and hands the count to `done`: at once for a
// text of one slice, otherwise in later tasks. The answered function stops the count.
export function countWordsInSlices(text: string, done: (count: number) => void, sliceChars = SLICE_CHARS): () => void {
  const word = /\S+/g;
  let count = 0;
  let stop = () => undefined as void;
  const slice = () => {
    const end = word.lastIndex + sliceChars;
    while (word.lastIndex < end) {
      if (word.exec(text) === null) return done(count);
      count++;
    }
    stop = inBackground(slice);
  };
  // A longer text waits for its first slice too: it is often shown in the task that opens a tab.
  if (text.length <= sliceChars) slice();
  else stop = inBackground(slice);
  return () => stop();
}
