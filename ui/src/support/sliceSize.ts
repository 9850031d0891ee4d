// The size of the next run of a job done a slice at a time, from how long the last run took:
// scaled to take about `sliceMs`, and grown by at most half, since the cost per item varies.
export function nextSliceSize(count: number, started: number, sliceMs: number): number {
  return Math.max(1, Math.round(count * Math.min(1.5, sliceMs / Math.max(performance.now() - started, 1))));
}
