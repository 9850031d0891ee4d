import { describe, expect, it } from "vitest";
import { hexColor, hexDigits, startingDigits } from "./colors";

describe("hex field rules", () => {
  it.each([
    ["#ff0000", "ff0000"],
    ["transparent", "000000"],
    ["rgb(1, 2, 3)", "000000"],
  ])("a picker opened on %s starts with %s", (value, digits) => {
    expect(startingDigits(value)).toBe(digits);
  });

  it.each([
    ["12g4z5", "1245"],
    ["#AbC123", "AbC123"],
    ["ffeeddcc", "ffeedd"],
    ["xyz", ""],
  ])("typing %s keeps %s", (typed, kept) => {
    expect(hexDigits(typed)).toBe(kept);
  });

  it.each([
    ["abcdef", "#abcdef"],
    ["abcde", null],
    ["", null],
  ])("%s applies %s", (digits, color) => {
    expect(hexColor(digits)).toBe(color);
  });
});
