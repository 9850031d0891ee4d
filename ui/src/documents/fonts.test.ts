import { describe, expect, it } from "vitest";
import { FONT_OPTIONS, FONT_SIZES, fontPickerOptions } from "./fonts";

describe("font table", () => {
  it("holds 74 entries, grouped by category in order", () => {
    expect(FONT_OPTIONS).toHaveLength(74);
    const runs = FONT_OPTIONS.map((font) => font.category).filter((category, i, all) => category !== all[i - 1]);
    expect(runs).toEqual(["serif", "sans", "display", "script", "mono"]);
  });

  it.each([
    ["Source Serif 4", "Source Serif 4, Georgia, serif", "serif"],
    ["Georgia", "Georgia, serif", "serif"],
    ["Sylfaen", "Sylfaen, serif", "serif"],
    ["Calibri", "Calibri, sans-serif", "sans"],
    ["Franklin Gothic", "Franklin Gothic Medium, sans-serif", "sans"],
    ["Impact", "Impact, sans-serif", "display"],
    ["Playbill", "Playbill, serif", "display"],
    ["Harlow Solid Italic", "Harlow Solid Italic, cursive", "display"],
    ["Old English Text", "Old English Text MT, serif", "display"],
    ["Edwardian Script", "Edwardian Script ITC, cursive", "script"],
    ["Viner Hand ITC", "Viner Hand ITC, cursive", "script"],
    ["OCR A Extended", "OCR A Extended, monospace", "mono"],
  ])("%s is %s (%s)", (label, value, category) => {
    expect(FONT_OPTIONS.find((font) => font.label === label)).toEqual({ label, value, category });
  });

  it("starts and ends with the first and last fonts", () => {
    expect([FONT_OPTIONS[0].label, FONT_OPTIONS[73].label]).toEqual(["Source Serif 4", "OCR A Extended"]);
  });

  it("has one entry per label and per stack", () => {
    expect(new Set(FONT_OPTIONS.map((font) => font.label)).size).toBe(74);
    expect(new Set(FONT_OPTIONS.map((font) => font.value)).size).toBe(74);
  });
});

describe("font sizes", () => {
  it("run from 8 to 96 in 22 rising steps", () => {
    expect(FONT_SIZES).toHaveLength(22);
    expect([FONT_SIZES[0], FONT_SIZES[21]]).toEqual([8, 96]);
    expect(FONT_SIZES.every((size, i) => i === 0 || size > FONT_SIZES[i - 1])).toBe(true);
  });

  it.each([
    [17, true], [16, true], [72, true], [15, false], [19, false], [100, false],
  ])("%i is offered: %s", (size, offered) => {
    expect(FONT_SIZES.includes(size)).toBe(offered);
  });
});

describe("font picker list", () => {
  it("adds custom fonts, then imported ones quoted, after the table", () => {
    const list = fontPickerOptions(["House Sans", "Brand"], [{ name: "My Font, 2" }]);
    expect(list.slice(0, 74)).toEqual(FONT_OPTIONS);
    expect(list.slice(74).map(({ label, value }) => [label, value])).toEqual([
      ["House Sans", "House Sans, sans-serif"],
      ["Brand", "Brand, sans-serif"],
      ["My Font, 2", '"My Font, 2", sans-serif'],
    ]);
  });

  it("is the table alone without user fonts", () => {
    expect(fontPickerOptions([], [])).toEqual(FONT_OPTIONS);
  });
});
