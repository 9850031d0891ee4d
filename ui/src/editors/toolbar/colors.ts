export const TEXT_COLORS = ["#000000", "#374151", "#dc2626", "#ea580c", "#eab308", "#16a34a", "#2563eb", "#9333ea"];
export const HIGHLIGHT_COLORS = ["#fef08a", "#bbf7d0", "#bfdbfe", "#fecaca", "#fed7aa", "#e9d5ff", "#d1d5db", "transparent"];
export const DEFAULT_TEXT_COLOR = "#000000";
export const DEFAULT_HIGHLIGHT = "#fef08a";

const HEX_LENGTH = 6;

// The digits a picker's hex field starts with: only a "#" colour can be edited as hex.
export function startingDigits(value: string): string {
  return (value.startsWith("#") ? value : DEFAULT_TEXT_COLOR).slice(1);
}

// What the field keeps of typed text: hexadecimal digits only, at most six.
export function hexDigits(typed: string): string {
  return typed.replace(/[^0-9a-fA-F]/g, "").slice(0, HEX_LENGTH);
}

// The colour the field applies, or null while it does not hold exactly six digits.
export function hexColor(digits: string): string | null {
  return /^[0-9a-fA-F]{6}$/.test(digits) ? `#${digits}` : null;
}
