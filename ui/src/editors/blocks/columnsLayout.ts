// How a columns block reads and changes its attributes.

export const MIN_SHARE = 10;

// Two to four whole columns; a count that is not a number draws two.
export function columnCount(count: unknown): number {
  const value = typeof count === "number" ? count : Number(count ?? 2);
  if (!Number.isFinite(value)) return 2;
  return Math.min(4, Math.max(2, Math.round(value)));
}

export const equalShares = (count: number): number[] => Array.from({ length: count }, () => 100 / count);

function parseList(json: unknown): unknown[] | null {
  try {
    const value: unknown = JSON.parse(String(json));
    return Array.isArray(value) ? value : null;
  } catch {
    return null;
  }
}

// Each column's share of the block in per cent; equal shares when `widths` does not fit.
export function readShares(widths: unknown, count: number): number[] {
  const list = parseList(widths);
  return list?.length === count && list.every((share) => typeof share === "number" && Number.isFinite(share)) ? (list as number[]) : equalShares(count);
}

const textOf = (entry: unknown) => (entry === null || entry === undefined ? "" : String(entry));

// The texts of the columns drawn, stored entry by entry: a stored list longer than the columns
// drawn (a count above four) keeps its further texts out of view, a shorter one leaves the last
// columns empty.
export function readTexts(contents: unknown, count: number): string[] {
  const list = parseList(contents) ?? [];
  return Array.from({ length: count }, (_, index) => textOf(list[index]));
}

// `contents` after one column's text changed: every other stored entry stays as it was, also
// those of columns not drawn.
export function withText(contents: unknown, index: number, text: string): string {
  const list = [...(parseList(contents) ?? [])];
  for (let at = list.length; at < index; at++) list.push("");
  list[index] = text;
  return JSON.stringify(list);
}

// The attributes for another column count: equal shares, the first texts kept.
export function withCount(count: number, texts: readonly string[]) {
  const next = columnCount(count);
  return {
    count: next,
    widths: JSON.stringify(equalShares(next)),
    contents: JSON.stringify(Array.from({ length: next }, (_, index) => texts[index] ?? "")),
  };
}

// The shares after dragging the handle between columns `index` and `index + 1` to `x` pixels
// from the row's left edge: only that pair changes, each keeping at least MIN_SHARE.
export function dragShares(shares: readonly number[], index: number, x: number, rowWidth: number): number[] {
  const target = (x / rowWidth) * 100;
  const before = shares.slice(0, index).reduce((sum, share) => sum + share, 0);
  const pair = shares[index] + shares[index + 1];
  const left = Math.max(MIN_SHARE, Math.min(pair - MIN_SHARE, target - before));
  const next = [...shares];
  next[index] = left;
  next[index + 1] = pair - left;
  return next;
}
