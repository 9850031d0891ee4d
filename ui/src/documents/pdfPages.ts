import { fillPageFields, pageGeometry } from "../layout/geometry";
import { inchesToPixels, pageSizeOf } from "../layout/pageSize";
import type { AppSettings } from "./settings";
import type { DocumentTab } from "./store";

export interface PdfExportOptions {
  filename?: string;
  quality?: number;
  pageSize?: string;
  orientation?: "portrait" | "landscape";
  includeHeadersFooters?: boolean;
}

export type ExportedTab = Pick<
  DocumentTab,
  "title" | "pageSize" | "docMode" | "marginTop" | "marginBottom" | "marginLeft" | "marginRight" | "headerText" | "headerAlign" | "footerText" | "footerAlign"
>;

export interface Area {
  x: number;
  y: number;
  w: number;
  h: number;
}

// How the drawn column maps onto PDF pages. Drawing sizes are CSS pixels, page sizes inches.
export interface PdfLayout {
  widthIn: number;
  heightIn: number;
  orientation: "portrait" | "landscape";
  // Width at which the column is drawn.
  drawWidth: number;
  // The page's left margin, drawn with the column so that list numbers standing in it print whole.
  drawnMargin: number;
  // The whole width drawn: the margins beside the column too, as the screen shows them.
  drawnWidth: number;
  // From the top of one page's content to the top of the next in the drawing.
  pitch: number;
  // Height of one page's content in the drawing.
  sliceHeight: number;
  // Where a full slice goes on its page.
  area: Area;
  running: boolean;
}

export interface PageSlice {
  page: number;
  top: number;
  height: number;
  area: Area;
}

export interface RunningLine {
  text: string;
  x: number;
  y: number;
  align: "left" | "center" | "right";
}

export const DEFAULT_QUALITY = 0.95;
export const DRAW_SCALE = 2;
// The tallest canvas drawn at once, in device pixels: well inside the web engines' canvas limits.
export const PIECE_LIMIT = 16384;

export const pdfFileName = (tab: Pick<DocumentTab, "title">, options: PdfExportOptions = {}) =>
  `${options.filename || tab.title || "document"}.pdf`;

export type PageDefaults = Pick<AppSettings, "defaultPageSize" | "defaultMarginTop" | "defaultMarginBottom" | "defaultMarginLeft" | "defaultMarginRight">;

// The settings' defaults fill in what the tab leaves open, as they do for the layout on screen.
export function pdfLayout(tab: ExportedTab, defaults: PageDefaults, options: PdfExportOptions = {}): PdfLayout {
  const pageSize = options.pageSize ?? tab.pageSize ?? (tab.docMode === "doc" ? defaults.defaultPageSize : undefined);
  const size = pageSizeOf(pageSize);
  const wide = size.widthIn > size.heightIn;
  const orientation = options.orientation ?? (wide ? "landscape" : "portrait");
  const [widthIn, heightIn] = (orientation === "landscape") === wide ? [size.widthIn, size.heightIn] : [size.heightIn, size.widthIn];
  const base = { widthIn, heightIn, orientation };
  if (tab.docMode !== "doc") {
    // Note layout: the sheet is drawn at the page width and cut at the page height.
    const drawWidth = inchesToPixels(widthIn);
    const sliceHeight = (heightIn * drawWidth) / widthIn;
    return { ...base, drawWidth, drawnMargin: 0, drawnWidth: drawWidth, pitch: sliceHeight, sliceHeight, area: { x: 0, y: 0, w: widthIn, h: heightIn }, running: false };
  }
  // Document layout: page k of the screen is the text column's band [k × pitch, k × pitch + C),
  // placed between the top and bottom margins, its left margin drawn with it.
  const g = pageGeometry({
    pageSize,
    marginTop: tab.marginTop ?? defaults.defaultMarginTop,
    marginBottom: tab.marginBottom ?? defaults.defaultMarginBottom,
    marginLeft: tab.marginLeft ?? defaults.defaultMarginLeft,
    marginRight: tab.marginRight ?? defaults.defaultMarginRight,
  });
  const drawWidth = g.width - g.marginLeft - g.marginRight;
  return {
    ...base,
    drawWidth,
    drawnMargin: g.marginLeft,
    drawnWidth: g.width,
    pitch: g.pitch,
    sliceHeight: g.contentHeight,
    area: { x: 0, y: g.marginTop / 96, w: g.width / 96, h: g.contentHeight / 96 },
    running: options.includeHeadersFooters !== false,
  };
}

export const pageCount = (drawnHeight: number, layout: PdfLayout) => Math.max(1, Math.ceil(drawnHeight / layout.pitch));

export function pageSlices(drawnHeight: number, layout: PdfLayout): PageSlice[] {
  return Array.from({ length: pageCount(drawnHeight, layout) }, (_, k) => {
    const top = k * layout.pitch;
    const height = Math.max(0, Math.min(layout.sliceHeight, drawnHeight - top));
    return { page: k + 1, top, height, area: { ...layout.area, h: (layout.area.h * height) / layout.sliceHeight } };
  });
}

// Consecutive pages drawn together, each group's canvas at most `limit` device pixels high.
export function drawPieces(slices: PageSlice[], scale: number, limit = PIECE_LIMIT): PageSlice[][] {
  const pieces: PageSlice[][] = [];
  for (const slice of slices) {
    const current = pieces[pieces.length - 1];
    if (current && (slice.top + slice.height - current[0].top) * scale <= limit) current.push(slice);
    else pieces.push([slice]);
  }
  return pieces;
}

const placed = (text: string, align: string | undefined, y: number, widthIn: number): RunningLine => {
  if (align === "left") return { text, x: 0.5, y, align: "left" };
  if (align === undefined || align === "center") return { text, x: widthIn / 2, y, align: "center" };
  return { text, x: widthIn - 0.5, y, align: "right" };
};

// Header and footer of one page, in inches; none outside document layout.
export function runningLines(tab: ExportedTab, layout: PdfLayout, page: number, pages: number): RunningLine[] {
  if (!layout.running) return [];
  const lines: RunningLine[] = [];
  const marginTop = tab.marginTop || 1;
  const marginBottom = tab.marginBottom || 1;
  if (tab.headerText) lines.push(placed(tab.headerText, tab.headerAlign, marginTop * 0.5, layout.widthIn));
  if (tab.footerText) {
    lines.push(placed(fillPageFields(tab.footerText, page, pages), tab.footerAlign, layout.heightIn - marginBottom * 0.5, layout.widthIn));
  }
  return lines;
}
