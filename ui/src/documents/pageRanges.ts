import type { Range } from "../support/range";
import type { TypographySettings } from "./settings";

// The ranges the page setup dialog offers for the page and typography values: from its minimum
// to its slider's end. Values read from a document file are held to them, though the dialog's
// fields take larger ones: a file's values are shown within what keeps the layout answering (a
// few larger ones together can lay a short text out over thousands of pages), and the file keeps
// its own. A margin is at most the longest side of the largest page.
export const PAGE_VALUE_RANGES: Record<Exclude<keyof TypographySettings, "noteFontFamily">, Range> & { margin: Range } = {
  noteFontSize: { min: 8, max: 72 },
  lineHeight: { min: 0.5, max: 3 },
  paragraphSpacing: { min: 0, max: 48 },
  firstLineIndent: { min: 0, max: 96 },
  pageWidth: { min: 300, max: 1600 },
  pagePaddingX: { min: 0, max: 120 },
  pagePaddingY: { min: 0, max: 120 },
  margin: { min: 0, max: 17 },
};
