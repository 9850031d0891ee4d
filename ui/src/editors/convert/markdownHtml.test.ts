import { Marked } from "marked";
import { describe, expect, it } from "vitest";
import { chunkHtml } from "./markdownHtml";

const plain = new Marked({ gfm: true, breaks: true, async: false });

// The rules tried only where their patterns can match read every text as the converter does.
describe("the converter with its rules tried only where they can match", () => {
  it.each([
    ["addresses and mail addresses", "see https://example.com/a, HTTP://X.org/b and Ftp://f.net\nwww.example.org/x and me@example.net.\nmid-word:https://a.b and x-www.c.d @alone a@b"],
    ["addresses that start a line or follow marks", "https://a.b/c\n*www.d.e*\n**me@f.g**\n_ftp://h.i_\n(https://j.k)"],
    ["almost addresses", "http:/x https//y www x@ @y wwW.z.a HtTpS://ok.example"],
    ["a text of lines", Array.from({ length: 50 }, (_, i) => `2026-12-17 10:00 line ${i} of the log: all is well`).join("\n")],
    ["underlined headings, rules, quotes, tags and tables", "Title\n===\n\nSub\n---\n\n***\n\n> q\n\n<div>x</div>\n\n| a | b |\n| - | - |\n| 1 | 2 |\n\n- - -\nx --- y"],
  ])("%s", (_name, text) => {
    expect(chunkHtml(text)).toBe(plain.parse(text));
  });
});
