// Values that documents and settings hand to style attributes. Each is written into CSS only in
// the shape it may have; anything else (a file can hold any text) is ignored, never pasted into a
// declaration where it could add declarations of its own.

const GENERIC_FAMILIES = new Set([
  "serif",
  "sans-serif",
  "monospace",
  "cursive",
  "fantasy",
  "system-ui",
  "ui-serif",
  "ui-sans-serif",
  "ui-monospace",
  "ui-rounded",
  "math",
  "emoji",
  "fangsong",
]);

// Words CSS reads as something other than a family name when they stand unquoted.
const RESERVED_WORDS = new Set(["inherit", "initial", "unset", "revert", "revert-layer", "default"]);

// An unquoted family: words of letters, digits, "-" and "_" (any script), one space apart.
const UNQUOTED_FAMILY = /^[\p{L}\p{N}_-]+(?: [\p{L}\p{N}_-]+)*$/u;
// A quoted family: anything but the quote itself, a backslash or a line break.
const QUOTED_FAMILY = /^(?:"[^"\\\n\r]*"|'[^'\\\n\r]*')$/;
// A word CSS takes as an identifier as it stands (not starting with a digit or "-digit").
const IDENTIFIER = /^(?:-?[\p{L}_][\p{L}\p{N}_-]*|--[\p{L}\p{N}_-]*)$/u;

const quoted = (family: string) => `"${family}"`;

// The entries of a comma-separated list, commas inside quotes left alone.
function listEntries(value: string): string[] {
  const entries: string[] = [];
  let start = 0;
  let quote: string | null = null;
  for (let index = 0; index < value.length; index++) {
    const character = value[index];
    if (quote !== null) {
      if (character === quote) quote = null;
    } else if (character === '"' || character === "'") {
      quote = character;
    } else if (character === ",") {
      entries.push(value.slice(start, index));
      start = index + 1;
    }
  }
  entries.push(value.slice(start));
  return entries.map((entry) => entry.trim());
}

// A font stack as CSS may read it: family names quoted where they are not plain identifiers
// ("Source Serif 4"), generic families as keywords. Null when the value is not a list of family
// names and generic families.
export function cssFontStack(value: unknown): string | null {
  if (typeof value !== "string") return null;
  const entries = listEntries(value);
  if (entries.some((entry) => entry === "")) return null;
  const written: string[] = [];
  for (const entry of entries) {
    if (QUOTED_FAMILY.test(entry)) {
      written.push(entry);
      continue;
    }
    const family = entry.replace(/\s+/g, " ");
    if (!UNQUOTED_FAMILY.test(family)) return null;
    if (GENERIC_FAMILIES.has(family.toLowerCase())) written.push(family.toLowerCase());
    else if (family.split(" ").every((word) => IDENTIFIER.test(word) && !RESERVED_WORDS.has(word.toLowerCase()))) written.push(family);
    else written.push(quoted(family));
  }
  return written.join(", ");
}

export type TextAlignment = "left" | "center" | "right" | "justify";

const ALIGNMENTS: readonly string[] = ["left", "center", "right", "justify"];

export const cssAlignment = (value: unknown): TextAlignment | null =>
  typeof value === "string" && ALIGNMENTS.includes(value) ? (value as TextAlignment) : null;

const NUMBER = String.raw`[+-]?(?:\d+\.?\d*|\.\d+)(?:e[+-]?\d+)?(?:%|deg|rad|grad|turn)?`;
const COLOUR_FUNCTION = new RegExp(String.raw`^(?:rgba?|hsla?|hwb|lab|lch|oklab|oklch)\(\s*(?:${NUMBER}|none)(?:\s*[,/]?\s*(?:${NUMBER}|none)){2,3}\s*\)$`, "i");

// A colour in colour syntax only: a hex colour, a colour function of numbers, or a colour keyword.
export function cssColour(value: unknown): string | null {
  if (typeof value !== "string") return null;
  const colour = value.trim();
  if (/^#(?:[0-9a-f]{3,4}|[0-9a-f]{6}|[0-9a-f]{8})$/i.test(colour)) return colour;
  if (COLOUR_FUNCTION.test(colour)) return colour;
  return /^[a-z]{3,20}$/i.test(colour) ? colour : null;
}

// The largest drawn size in each unit, about the toolbar's largest (96px): a file's size of
// thousands would lay the document out over thousands of pages.
const LARGEST_SIZE: Record<string, number> = { px: 96, pt: 72, pc: 6, em: 6, rem: 6, ex: 12, ch: 12, "%": 600, vw: 10, vh: 15 };

// A font size: a non-negative number with a length unit, drawn at most at the largest size.
export function cssFontSize(value: unknown): string | null {
  if (typeof value !== "string") return null;
  const size = value.trim().match(/^(\d+\.?\d*|\.\d+)(px|pt|pc|em|rem|ex|ch|%|vw|vh)$/i);
  if (!size) return null;
  const largest = LARGEST_SIZE[size[2].toLowerCase()];
  return Number(size[1]) > largest ? `${largest}${size[2]}` : size[0];
}
