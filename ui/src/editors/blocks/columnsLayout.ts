// How a columns block reads and changes its attributes.

export const MIN_SHARE = 10;

// Two to four whole columns; a count that is not a number draws two.
export function columnCount(count: unknown): number {
  const value = typeof count === "number" ? count : Number(count ?? 2);
  if (!Number.isFinite(value)) return 2;
  return Math.min(4, Math.max(2, Math.round(value)));
}

export const equalShares = (count: number): number[] => Array.from({ length: count }, () => 100 / count);

function parseList(json: unknown, count: number): unknown[] | null {
  try {
    const value: unknown = JSON.parse(String(json));
    return Array.isArray(value) && value.length === count ? value : null;
  } catch {
    return null;
  }
}

// Each column's share of the block in per cent; equal shares when `widths` does not fit.
export function readShares(widths: unknown, count: number): number[] {
  const list = parseList(widths, count);
  return list?.every((share) => typeof share === "number" && Number.isFinite(share)) ? (list as number[]) : equalShares(count);
}

// Each column's text; empty texts when `contents` does not fit.
export function readTexts(contents: unknown, count: number): string[] {
  const list = parseList(contents, count);
  return list ? list.map((text) => (text === null || text === undefined ? "" : String(text))) : Array.from({ length: count }, () => "");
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
