import { macroToInsertContent, stepFragment } from "./steps";

const text = (value: string) => ({ type: "text", text: value });
const paragraph = (...content: object[]) => ({ type: "paragraph", ...(content.length > 0 ? { content } : {}) });
const replace = (slice?: object) => ({ stepType: "replace", from: 3, to: 3, ...(slice ? { slice } : {}) });

describe("stepFragment", () => {
  it.each([
    ["a typed letter", replace({ content: [text("a")] }), "a"],
    ["a paste of several blocks, joined without separators", replace({ content: [paragraph(text("ab")), paragraph(text("cd"))], openStart: 1, openEnd: 1 }), "abcd"],
    ["text wrapped in a list item", { stepType: "replaceAround", from: 1, to: 5, gapFrom: 1, gapTo: 5, insert: 1, slice: { content: [{ type: "bulletList", content: [{ type: "listItem", content: [paragraph(text("x"))] }] }] }, structure: true }, "x"],
    ["Enter: a block split", replace({ content: [paragraph(), paragraph()], openStart: 1, openEnd: 1 }), "\n"],
    ["Enter in a list item", replace({ content: [{ type: "listItem", content: [paragraph()] }, { type: "listItem", content: [paragraph()] }], openStart: 2, openEnd: 2 }), "\n"],
    ["Shift+Enter: a hard break", replace({ content: [{ type: "hardBreak" }] }), "\n"],
    ["text and hard breaks together: only the text", replace({ content: [text("a"), { type: "hardBreak" }, text("b")] }), "ab"],
    ["a deletion", replace(), ""],
    ["two empty blocks closed on one side", replace({ content: [paragraph(), paragraph()], openStart: 1 }), ""],
    ["one empty block", replace({ content: [paragraph()], openStart: 1, openEnd: 1 }), ""],
    ["a mark", { stepType: "addMark", from: 1, to: 4, mark: { type: "bold" } }, ""],
    ["an attribute change", { stepType: "attr", pos: 0, attr: "language", value: "js" }, ""],
    ["something that is not a step", "replace", ""],
  ])("%s", (_label, step, fragment) => {
    expect(stepFragment(step)).toBe(fragment);
  });
});

describe("macroToInsertContent", () => {
  const hardBreak = { type: "hardBreak" };
  it.each([
    ["abc\nd", false, [text("abc"), hardBreak, text("d")]],
    ["a\n\nb", false, [text("a"), hardBreak, hardBreak, text("b")]],
    ["\nx\n", false, [hardBreak, text("x"), hardBreak]],
    ["abc\nd", true, [text("abc\nd")]],
    ["a<b", false, [text("a<b")]],
    ["", false, null],
    ["", true, null],
  ])("%j (in a code block: %s)", (value, inCodeBlock, content) => {
    expect(macroToInsertContent(value, inCodeBlock)).toEqual(content);
  });
});
