// Reading and stepping the values of the page setup's number fields.

// A finite number spelled by the whole trimmed text, else null: "12px", "" and "Infinity" are
// not numbers a field may write.
export function readNumber(text: string): number | null {
  const trimmed = text.trim();
  if (!/^[-+]?(\d+\.?\d*|\.\d+)(e[-+]?\d+)?$/i.test(trimmed)) return null;
  const value = Number(trimmed);
  return Number.isFinite(value) ? value : null;
}

export const shownNumber = (value: number, decimals: number) => (decimals > 0 ? value.toFixed(decimals) : String(value));

// One step per wheel notch; upward (negative deltaY) adds.
export function wheelStep(value: number, deltaY: number, step: number, decimals: number, min: number): number {
  const moved = value + (deltaY < 0 ? step : -step);
  const rounded = decimals > 0 ? Number(moved.toFixed(decimals)) : moved;
  return Math.max(rounded, min);
}

// The slider reaches past a value typed beyond its usual end.
export const sliderEnd = (end: number, value: number, step: number) => Math.max(end, value + step);
