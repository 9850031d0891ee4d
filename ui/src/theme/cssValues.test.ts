import { describe, expect, it } from "vitest";
import { cssAlignment, cssColour, cssFontSize, cssFontStack } from "./cssValues";

describe("cssFontStack", () => {
  it.each([
    // Names whose words start with a digit are quoted; plain identifiers and generics stay.
    ["Source Serif 4, Georgia, serif", `"Source Serif 4", Georgia, serif`],
    ["Cascadia Code, JetBrains Mono, Fira Code, Consolas, monospace", "Cascadia Code, JetBrains Mono, Fira Code, Consolas, monospace"],
    ["OCR A Extended, monospace", "OCR A Extended, monospace"],
    [`"Imported Face", sans-serif`, `"Imported Face", sans-serif`],
    [`'Say "hi"',  Times   New Roman ,SERIF`, `'Say "hi"', Times New Roman, serif`],
    ["Default, inherit", `"Default", "inherit"`],
    ["3Dumb, -2x, system-ui", `"3Dumb", "-2x", system-ui`],
    ["Noto Sans 日本語", "Noto Sans 日本語"],
  ])("%s is written as %s", (value, written) => {
    expect(cssFontStack(value)).toBe(written);
  });

  it.each([
    "serif; position:fixed; inset:0; background:#c00",
    "Georgia, serif}",
    `"Unclosed, serif`,
    "Georgia,, serif",
    "",
    "url(x), serif",
    "Georgia !important",
    `"a\\"b", serif`,
  ])("%s is no font stack", (value) => {
    expect(cssFontStack(value)).toBeNull();
  });

  it("ignores what is not text", () => {
    expect(cssFontStack(12)).toBeNull();
    expect(cssFontStack(null)).toBeNull();
  });
});

describe("cssAlignment", () => {
  it.each([
    ["left", "left"],
    ["justify", "justify"],
    ["left; position:fixed; z-index:2147483647", null],
    ["LEFT", null],
    [3, null],
  ])("%s", (value, expected) => {
    expect(cssAlignment(value)).toBe(expected);
  });
});

describe("cssColour", () => {
  it.each(["#fef08a", "#FFF", "#0000ff80", "transparent", "red", "rgb(255, 0, 0)", "rgba(0,0,0,.5)", "hsl(120 50% 50% / 0.3)"])(
    "%s is a colour",
    (value) => expect(cssColour(value)).toBe(value),
  );
  it.each(["red; position:fixed", "url(http://x/)", "#12345", "var(--x)", "rgb(1,2)", "expression(alert(1))", "", null])(
    "%s is no colour",
    (value) => expect(cssColour(value)).toBeNull(),
  );
});

describe("cssFontSize", () => {
  it.each([
    ["17px", "17px"],
    ["1.5em", "1.5em"],
    ["120%", "120%"],
    ["100000px", "96px"],
    ["1e9em", null],
    ["5000%", "600%"],
    ["17", null],
    ["-3px", null],
    ["17px; position:fixed", null],
    ["calc(1e9px)", null],
  ])("%s", (value, expected) => {
    expect(cssFontSize(value)).toBe(expected);
  });
});
