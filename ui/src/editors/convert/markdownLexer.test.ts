import { Lexer, Marked } from "marked";
import { describe, expect, it } from "vitest";
import { compiledMaskLexer, MaskPattern } from "./markdownLexer";

const library = Lexer.rules.inline.breaks.blockSkip;

// Every match of a global pattern, as the lexer's masking loop walks them.
function matches(pattern: RegExp, text: string): [number, string][] {
  const found: [number, string][] = [];
  pattern.lastIndex = 0;
  for (let match = pattern.exec(text); match; match = pattern.exec(text)) found.push([match.index, match[0]]);
  return found;
}

const TEXTS = [
  "plain words, nothing to mask",
  "a [link](https://example.com/a) and [another](b (title)) here",
  "[unclosed](text and [text] alone",
  "[a](x\\)y) escaped and [b](nested (one) (two)) parens",
  "a <tag attr> and < spaced > and <a href='x'>x</a>",
  "*stars [in](a*b) links* and _under <b>_</b>",
  "code `span [x](y)` and ``double `one` `` then [z](w)",
  "` lone backtick [x](y) <b>",
  "[text with `code`](url) and <i>",
  "",
];

describe("the compiled mask", () => {
  it.each(TEXTS)("matches as the converter's own pattern: %j", (text) => {
    expect(matches(new MaskPattern(library), text)).toEqual(matches(library, text));
  });

  it("leaves the converter's output as it was", () => {
    const options = { gfm: true, breaks: true, async: false } as const;
    const plain = new Marked(options);
    const masked = new Marked({ ...options, hooks: { provideLexer: compiledMaskLexer } });
    const text = TEXTS.map((line, i) => (i % 3 === 0 ? `- ${line}` : line)).join("\n\n");
    expect(masked.parse(text)).toBe(plain.parse(text));
    expect(masked.parseInline(TEXTS[5])).toBe(plain.parseInline(TEXTS[5]));
  });
});
