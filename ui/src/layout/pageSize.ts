// Paper sizes and the screen's 96 pixels per inch.

export interface PageSize {
  label: string;
  widthIn: number;
  heightIn: number;
}

export const PAGE_SIZES: Record<string, PageSize> = {
  letter: { label: 'US Letter (8.5 × 11")', widthIn: 8.5, heightIn: 11 },
  a4: { label: 'A4 (8.27 × 11.69")', widthIn: 8.27, heightIn: 11.69 },
  legal: { label: 'US Legal (8.5 × 14")', widthIn: 8.5, heightIn: 14 },
  a5: { label: 'A5 (5.83 × 8.27")', widthIn: 5.83, heightIn: 8.27 },
  b5: { label: 'B5 (6.93 × 9.84")', widthIn: 6.93, heightIn: 9.84 },
  tabloid: { label: 'Tabloid (11 × 17")', widthIn: 11, heightIn: 17 },
};

export const DEFAULT_PAGE_SIZE = "letter";

// An id that is not in the table (an old setting or a hand-edited file) falls back to Letter.
export const pageSizeOf = (id: string | undefined): PageSize => PAGE_SIZES[id ?? ""] ?? PAGE_SIZES[DEFAULT_PAGE_SIZE];

export const inchesToPixels = (inches: number) => Math.floor(inches * 96 + 0.5);
