import { inchesToPixels, pageSizeOf } from "./pageSize";

export const PAGE_GAP = 24;

export interface PageGeometry {
  width: number;
  height: number;
  marginTop: number;
  marginBottom: number;
  marginLeft: number;
  marginRight: number;
  contentHeight: number;
  pitch: number;
  breakGap: number;
}

export interface PageSetup {
  pageSize?: string;
  marginTop: number;
  marginBottom: number;
  marginLeft: number;
  marginRight: number;
}

// The least text area a page keeps, however wide the margins are set.
export const MIN_TEXT_EXTENT = 96;

// Two opposing margins that would leave less than the least text extent on a side of `extent`
// px shrink in proportion until it fits; the stored values stay as they are.
export function fitMargins(extent: number, first: number, second: number): [number, number] {
  const room = extent - MIN_TEXT_EXTENT;
  const total = first + second;
  if (total <= room) return [first, second];
  const kept = Math.round((first * room) / total);
  return [kept, room - kept];
}

export function pageGeometry(setup: PageSetup): PageGeometry {
  const size = pageSizeOf(setup.pageSize);
  const width = inchesToPixels(size.widthIn);
  const height = inchesToPixels(size.heightIn);
  const [marginTop, marginBottom] = fitMargins(height, inchesToPixels(setup.marginTop), inchesToPixels(setup.marginBottom));
  const [marginLeft, marginRight] = fitMargins(width, inchesToPixels(setup.marginLeft), inchesToPixels(setup.marginRight));
  return {
    width,
    height,
    marginTop,
    marginBottom,
    marginLeft,
    marginRight,
    contentHeight: height - marginTop - marginBottom,
    pitch: height + PAGE_GAP,
    breakGap: marginBottom + PAGE_GAP + marginTop,
  };
}

export const stageHeight = (geometry: PageGeometry, pages: number) => pages * geometry.height + (pages - 1) * PAGE_GAP;

export interface Band {
  top: number;
  height: number;
  kind: "margin" | "gap";
}

// The areas where no text may show: margins in the page colour, gaps in the background colour.
export function maskBands(g: PageGeometry, pages: number): Band[] {
  const bands: Band[] = [{ top: 0, height: g.marginTop, kind: "margin" }];
  for (let k = 0; k < pages - 1; k++) {
    const pageTop = k * g.pitch;
    bands.push({ top: pageTop + g.marginTop + g.contentHeight, height: g.marginBottom, kind: "margin" });
    bands.push({ top: pageTop + g.height, height: PAGE_GAP, kind: "gap" });
    bands.push({ top: (k + 1) * g.pitch, height: g.marginTop, kind: "margin" });
  }
  bands.push({ top: (pages - 1) * g.pitch + g.marginTop + g.contentHeight, height: g.marginBottom, kind: "margin" });
  return bands;
}

export const fillPageFields = (text: string, page: number, pages: number) =>
  text.replace(/\{page\}/g, String(page)).replace(/\{pages\}/g, String(pages));

// The caret's wanted height on the stage when it sits in a margin or gap, else null. A caret that
// moved down (`travel` 1) or up (-1) into the band between two pages goes on to the page it was
// heading for; sent back to the nearer one, the arrow keys could never cross a block that runs on
// under the band. Without a known travel (0) the nearer page takes it.
export function caretTarget(g: PageGeometry, pages: number, q: number, travel: -1 | 0 | 1 = 0): number | null {
  for (let k = 0; k < pages - 1; k++) {
    const e = k * g.pitch + g.marginTop + g.contentHeight;
    const f = (k + 1) * g.pitch + g.marginTop;
    if (q < e || q > f) continue;
    const onward = travel === 0 ? q >= (e + f) / 2 : travel > 0;
    return onward ? f + 4 : e - 4;
  }
  if (q < g.marginTop) return g.marginTop + 4;
  const last = (pages - 1) * g.pitch + g.marginTop + g.contentHeight;
  return q >= last ? last - 4 : null;
}

export function fitScale(available: number, pageWidth: number, current: number): number {
  if (pageWidth <= 0) return 1;
  if (available <= 0) return current;
  const scale = Math.min(1, available / pageWidth);
  return scale > 0 ? scale : 1;
}

export interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

// The union of rectangles as a CSS shape: one path, no element to refer to by name.
export const rectsPath = (rects: readonly Rect[]) =>
  `path("${rects.map((r) => `M${r.x} ${r.y}h${r.width}v${r.height}h${-r.width}Z`).join("")}")`;

// Where the text shows: each page's text area, widened to the whole page, so that what stands in
// the side margins (the numbers of a list) stays whole; only above and below it is the text cut.
export const textBands = (g: PageGeometry, pages: number): Rect[] =>
  Array.from({ length: pages }, (_, k) => ({ x: 0, y: k * g.pitch + g.marginTop, width: g.width, height: g.contentHeight }));

export const bandRects = (g: PageGeometry, bands: readonly Band[]): Rect[] =>
  bands.map((band) => ({ x: 0, y: band.top, width: g.width, height: band.height }));
