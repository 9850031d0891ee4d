import type { Range } from "../support/range";
import type { TypographySettings } from "./settings";

type PageRanges = Record<Exclude<keyof TypographySettings, "noteFontFamily">, Range> & { margin: Range };

// The ranges the page setup dialog offers for the page and typography values: from its minimum
// to its slider's end. A margin is at most the longest side of the largest page.
export const PAGE_VALUE_RANGES: PageRanges = {
  noteFontSize: { min: 8, max: 72 },
  lineHeight: { min: 0.5, max: 3 },
  paragraphSpacing: { min: 0, max: 48 },
  firstLineIndent: { min: 0, max: 96 },
  pageWidth: { min: 300, max: 1600 },
  pagePaddingX: { min: 0, max: 120 },
  pagePaddingY: { min: 0, max: 120 },
  margin: { min: 0, max: 17 },
};

// Values read from a document file are held to these: the dialog's fields take values past the
// slider's end, so a file may hold up to twice that end and still show as it was typed; only
// values beyond anything a writer sets are held, so that no file can stall the layout.
export const FILE_VALUE_RANGES = Object.fromEntries(
  Object.entries(PAGE_VALUE_RANGES).map(([key, { min, max }]) => [key, { min, max: key === "margin" ? max : max * 2 }]),
) as PageRanges;
