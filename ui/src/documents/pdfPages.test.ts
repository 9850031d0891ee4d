import { describe, expect, it } from "vitest";
import { DRAW_SCALE, drawPieces, pageSlices, pdfFileName, pdfLayout, PIECE_LIMIT, runningLines, type ExportedTab } from "./pdfPages";
import { defaultSettings } from "./settings";

const defaults = defaultSettings();
const noteTab: ExportedTab = { title: "notes.md", docMode: "note", headerText: "Head", footerText: "{page}/{pages}" };
const docTab: ExportedTab = { ...noteTab, docMode: "doc", pageSize: "letter", marginTop: 1, marginBottom: 1, marginLeft: 1, marginRight: 1 };

describe("pdf page layout", () => {
  it("exports a note on US Letter in portrait, cut at the page height, without header and footer", () => {
    const layout = pdfLayout(noteTab, { ...defaults, defaultPageSize: "a4" });
    expect(layout).toMatchObject({ widthIn: 8.5, heightIn: 11, orientation: "portrait", drawWidth: 816, pitch: 1056, sliceHeight: 1056 });
    expect(layout.area).toEqual({ x: 0, y: 0, w: 8.5, h: 11 });
    expect(runningLines(noteTab, layout, 1, 1)).toEqual([]);
  });

  it.each([
    ["note layout", noteTab, 2.2 * 1056, [0, 1056, 2112], 11 * 0.2],
    ["document layout", docTab, 2 * 1080 + 0.2 * 864, [0, 1080, 2160], 9 * 0.2],
  ])("cuts a %s 2.2 pages high into three pages", (_, tab, height, tops, lastHeightIn) => {
    const layout = pdfLayout(tab, defaults);
    const slices = pageSlices(height, layout);
    expect(slices.map((slice) => slice.top)).toEqual(tops);
    expect(slices.map((slice) => slice.page)).toEqual([1, 2, 3]);
    expect(slices[2].area.h).toBeCloseTo(lastHeightIn);
    expect(slices[0].area.h).toBeCloseTo(layout.area.h);
  });

  it("places document pages between the top and bottom margins, the side margins drawn, and numbers them in the footer", () => {
    const tab: ExportedTab = { ...docTab, pageSize: "a4", marginLeft: 0.5, marginTop: 2, footerText: "Page {page} of {pages}", headerAlign: "left" };
    const layout = pdfLayout(tab, defaults);
    expect(layout).toMatchObject({ widthIn: 8.27, heightIn: 11.69, drawWidth: 794 - 48 - 96, drawnMargin: 48, drawnWidth: 794, sliceHeight: 1122 - 192 - 96, pitch: 1146 });
    expect(layout.area).toEqual({ x: 0, y: 2, w: 794 / 96, h: (1122 - 192 - 96) / 96 });
    const slices = pageSlices(2.2 * 1146, layout);
    expect(slices.map((slice) => runningLines(tab, layout, slice.page, slices.length))).toEqual(
      [1, 2, 3].map((page) => [
        { text: "Head", x: 0.5, y: 1, align: "left" },
        { text: `Page ${page} of 3`, x: 8.27 / 2, y: 11.69 - 0.5, align: "center" },
      ]),
    );
  });

  it.each([
    ["left", 0.5, "left"],
    ["center", 4.25, "center"],
    [undefined, 4.25, "center"],
    ["right", 8, "right"],
  ] as const)("places a header aligned %s", (headerAlign, x, align) => {
    const tab: ExportedTab = { ...docTab, footerText: "", ...(headerAlign && { headerAlign }) };
    expect(runningLines(tab, pdfLayout(tab, defaults), 1, 1)).toEqual([{ text: "Head", x, y: 0.5, align }]);
  });

  it("leaves headers out when asked, and gives an empty document one blank page", () => {
    const layout = pdfLayout(docTab, defaults, { includeHeadersFooters: false });
    expect(runningLines(docTab, layout, 1, 1)).toEqual([]);
    expect(pageSlices(0, layout)).toEqual([{ page: 1, top: 0, height: 0, area: { ...layout.area, h: 0 } }]);
  });

  it("draws a 50-page document in pieces within the canvas limit, each page once", () => {
    const layout = pdfLayout(docTab, defaults);
    const slices = pageSlices(49 * 1080 + 864, layout);
    const pieces = drawPieces(slices, DRAW_SCALE);
    expect(pieces.flat()).toEqual(slices);
    expect(pieces.length).toBeGreaterThan(1);
    for (const piece of pieces) {
      const last = piece[piece.length - 1];
      expect((last.top + last.height - piece[0].top) * DRAW_SCALE).toBeLessThanOrEqual(PIECE_LIMIT);
    }
  });

  it.each([
    [{ title: "notes.md" }, {}, "notes.md.pdf"],
    [{ title: "" }, {}, "document.pdf"],
    [{ title: "notes.md" }, { filename: "Essay" }, "Essay.pdf"],
  ])("names the file of %o %o as %s", (tab, options, name) => {
    expect(pdfFileName(tab, options)).toBe(name);
  });
});
