import { describe, expect, it } from "vitest";
import { caretTarget, fillPageFields, fitScale, maskBands, pageGeometry, rectsPath, stageHeight, textBands } from "./geometry";
import { inchesToPixels, PAGE_SIZES, pageSizeOf } from "./pageSize";

const inch = { marginTop: 1, marginBottom: 1, marginLeft: 1, marginRight: 1 };

describe("page sizes", () => {
  it.each([
    ["letter", 816, 1056], ["a4", 794, 1122], ["legal", 816, 1344], ["a5", 560, 794], ["b5", 665, 945], ["tabloid", 1056, 1632],
  ])("%s is %i × %i px", (id, width, height) => {
    expect([inchesToPixels(PAGE_SIZES[id].widthIn), inchesToPixels(PAGE_SIZES[id].heightIn)]).toEqual([width, height]);
  });

  it("rounds halves up", () => {
    expect([inchesToPixels(0.5 / 96), inchesToPixels(1.5 / 96), inchesToPixels(0.75)]).toEqual([1, 2, 72]);
  });

  it("takes Letter for an unknown id", () => {
    expect(pageSizeOf("folio")).toBe(PAGE_SIZES.letter);
  });
});

describe("geometry", () => {
  const letter = pageGeometry({ pageSize: "letter", ...inch });

  it("of Letter with one-inch margins", () => {
    expect(letter).toMatchObject({ width: 816, height: 1056, contentHeight: 864, breakGap: 216, pitch: 1080 });
    expect(stageHeight(letter, 1)).toBe(1056);
    expect(stageHeight(letter, 3)).toBe(3216);
  });

  it("masks the margins and gaps of three pages", () => {
    expect(maskBands(letter, 3)).toEqual([
      { top: 0, height: 96, kind: "margin" },
      { top: 960, height: 96, kind: "margin" },
      { top: 1056, height: 24, kind: "gap" },
      { top: 1080, height: 96, kind: "margin" },
      { top: 2040, height: 96, kind: "margin" },
      { top: 2136, height: 24, kind: "gap" },
      { top: 2160, height: 96, kind: "margin" },
      { top: 3120, height: 96, kind: "margin" },
    ]);
  });

  it("fills page fields", () => {
    expect(fillPageFields("Page {page} of {pages} ({page})", 2, 3)).toBe("Page 2 of 3 (2)");
  });

  it.each([
    ["in the text", 500, null],
    ["in the top margin", 10, 100],
    ["early in the first dead band", 1000, 956],
    ["late in the first dead band", 1150, 1180],
    ["band edges count", 960, 956],
    ["below the last text area", 3150, 3116],
  ])("caret %s", (_name, q, target) => {
    expect(caretTarget(letter, 3, q)).toBe(target);
  });

  it.each([
    ["down, early in a band", 1000, 1, 1180],
    ["up, late in a band", 1150, -1, 956],
    ["down, late in the second band", 2200, 1, 2260],
    ["up, early in the second band", 2050, -1, 2036],
    ["down, in the text", 500, 1, null],
    ["up, in the top margin", 10, -1, 100],
    ["down, below the last text area", 3150, 1, 3116],
  ] as const)("caret moving %s", (_name, q, travel, target) => {
    expect(caretTarget(letter, 3, q, travel)).toBe(target);
  });

  it.each([
    [1000, 816, 0.5, 1],
    [408, 816, 1, 0.5],
    [0, 816, 0.7, 0.7],
    [500, 0, 0.7, 1],
  ])("scale with %i px available for %i px", (available, width, current, scale) => {
    expect(fitScale(available, width, current)).toBe(scale);
  });

  it("clips the text above and below the pages' text areas only, with one shape", () => {
    expect(textBands(letter, 2)).toEqual([
      { x: 0, y: 96, width: 816, height: 864 },
      { x: 0, y: 1176, width: 816, height: 864 },
    ]);
    expect(rectsPath(textBands(letter, 2))).toBe('path("M0 96h816v864h-816ZM0 1176h816v864h-816Z")');
  });
});

describe("margins too wide for the page", () => {
  it.each([
    ["Top and Bottom 6 in on Letter", { pageSize: "letter", marginTop: 6, marginBottom: 6, marginLeft: 1, marginRight: 1 }, [480, 480, 96, 96]],
    ["uneven, shrunk in proportion", { pageSize: "letter", marginTop: 9, marginBottom: 3, marginLeft: 1, marginRight: 1 }, [720, 240, 96, 96]],
    ["Left and Right 5 in on A5", { pageSize: "a5", marginTop: 1, marginBottom: 1, marginLeft: 5, marginRight: 5 }, [96, 96, 232, 232]],
    ["everything 20 in on Tabloid", { pageSize: "tabloid", marginTop: 20, marginBottom: 20, marginLeft: 20, marginRight: 20 }, [768, 768, 480, 480]],
    ["one inch left exactly stays", { pageSize: "letter", marginTop: 5, marginBottom: 5, marginLeft: 1, marginRight: 1 }, [480, 480, 96, 96]],
  ])("%s", (_name, setup, [top, bottom, left, right]) => {
    const g = pageGeometry(setup);
    expect([g.marginTop, g.marginBottom, g.marginLeft, g.marginRight]).toEqual([top, bottom, left, right]);
    expect(g.contentHeight).toBeGreaterThanOrEqual(96);
    expect(g.width - g.marginLeft - g.marginRight).toBeGreaterThanOrEqual(96);
  });
});
