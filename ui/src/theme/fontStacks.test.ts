import { describe, expect, it } from "vitest";
import { pruneStack, splitStack } from "./fontStacks";

describe("splitStack", () => {
  it.each([
    [`"Segoe UI", system-ui, -apple-system, sans-serif`, ["Segoe UI", null, null, null]],
    [`'Source Serif 4',Georgia ,  serif`, ["Source Serif 4", "Georgia", null]],
    [`"A, B", "Say \\"hi\\"", Times New Roman`, ["A, B", 'Say "hi"', "Times New Roman"]],
    [`"ui-monospace", ui-monospace`, ["ui-monospace", null]],
  ])("%s", (value, families) => {
    expect(splitStack(value).map((entry) => entry.family)).toEqual(families);
  });
});

describe("pruneStack", () => {
  const installed = new Set(["Georgia", "DejaVu Serif", "A, B"]);
  const drawable = (family: string) => installed.has(family);
  it.each([
    // Missing faces before the first drawable one go; the rest stays as written.
    [`"Cormorant Garamond", "Source Serif 4", Georgia, serif`, `Georgia, serif`],
    [`"Source Serif 4", "Charter", Georgia, "Times New Roman", serif`, `Georgia, "Times New Roman", serif`],
    // Nothing drawable before the keyword: the keyword and what follows it.
    [`"Segoe UI", system-ui, -apple-system, sans-serif`, `system-ui, -apple-system, sans-serif`],
    [`Iosevka, "JetBrains Mono", Consolas, monospace`, `monospace`],
    // Already starting with a drawable face or a keyword: unchanged.
    [`Georgia, "Missing", serif`, `Georgia, "Missing", serif`],
    [`serif, "Missing"`, `serif, "Missing"`],
    // Nothing drawable and no keyword: kept whole rather than emptied.
    [`"Missing", Other`, `"Missing", Other`],
    [`"Missing", "A, B", serif`, `"A, B", serif`],
  ])("%s", (value, pruned) => {
    expect(pruneStack(value, drawable)).toBe(pruned);
  });

  it("asks about each family at most up to the first drawable one", () => {
    const asked: string[] = [];
    pruneStack(`"One", Georgia, "Two", serif`, (family) => (asked.push(family), drawable(family)));
    expect(asked).toEqual(["One", "Georgia"]);
  });
});
