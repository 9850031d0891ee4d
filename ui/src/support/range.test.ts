import { describe, expect, it } from "vitest";
import { clamp } from "./range";

describe("clamp", () => {
  const range = { min: 8, max: 72 };
  it.each([
    [17, 17],
    [1e7, 72],
    [-1, 8],
    [Number.NaN, 8],
    [Number.POSITIVE_INFINITY, 72],
  ])("%d gives %d", (value, expected) => {
    expect(clamp(value, range)).toBe(expected);
  });
});
