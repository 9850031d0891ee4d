import DOMPurify from "dompurify";
import { describe, expect, it } from "vitest";
import { converterMarkupBody } from "./converterMarkup";
import { markdownBodyParts } from "./markdown";
import { chunkHtml } from "./markdownHtml";

// Markdown without raw markup, hostile or not, with whether its HTML is the converter's markup
// with safe attributes, checked attribute by attribute; either way it must come out as the whole
// sanitiser gives it.
const CONVERTED: [string, string, boolean][] = [
  ["script links", "[a](javascript:alert(1)) [b](JaVaScRiPt:alert(1)) [c](vbscript:msgbox(1))", false],
  ["a tab entity in a scheme", "[a](java&#x09;script:alert(1))", false],
  ["an entity for a letter of a scheme", "[b](&#106;avascript:alert(1))", false],
  ["a line feed entity in a scheme", "[c](java&#10;script:x)", false],
  ["a padded scheme, escaped into a relative address", "[d](< javascript:x>)", true],
  ["a data image", "![a](data:image/png;base64,AAAA)", true],
  ["a data image that is a page", "![b](data:text/html;base64,AAAA)", true],
  ["a data link", "[c](data:text/html,x)", false],
  ["safe and padded addresses", "[a](https://example.com/a?b=1&c=2) [b](mailto:a@b.c) [c](</x y>) ![d](pic.png \"t\")", true],
  ["titles with quotes", "[a](https://x \"say \\\"hi\\\"\") [b](https://x 'it''s') [c](https://x (a 'b' \"c\"))", true],
  ["a title that closes a comment", "[c](https://x \"a --> b\")", false],
  ["a title that closes a tag", "[d](https://x \"a /> b\")", true],
  ["autolinks", "see https://example.com/path, www.example.org and me@example.net", true],
  ["task lists", "- [ ] todo\n- [x] done\n\n1. [x] numbered\n\n3. from three", true],
  ["tables with alignment", "| a | b | c |\n| :- | :-: | -: |\n| 1 | **2** | `3` |", true],
  ["code spans and blocks holding escaped markup", "`&lt;b&gt;` &lt;img src=x onerror=y&gt;\n\n```js\nlet a = 1 &lt; 2;\n```", true],
  ["all the blocks", "# h1\n\n###### h6\n\n> quote\n\n---\n\n~~gone~~ _em_ **strong**  \nbreak", true],
];

// HTML that is not only the converter's markup: the whole sanitiser runs.
const FOREIGN: [string, string][] = [
  ["an event handler", '<p><img src="x" onerror="alert(1)"></p>'],
  ["a comment", "<p>a<!-- b --></p>"],
  ["an element of another kind", '<p><span style="color:red">x</span></p>'],
  ["a foreign element", "<p><svg><a href=\"javascript:x\">x</a></svg></p>"],
  ["a named element", '<h2 id="cookie">x</h2>'],
  ["an unsafe address", '<p><a href="javascript:alert(1)">x</a></p>'],
  ["an address that breaks out", '<p><a href="https://x/--><b>">x</a></p>'],
  ["leading white space", "\n  <p>x</p>"],
  ["attributes for the body", '<p>x</p><body onload="alert(1)">'],
  ["an attribute where the converter writes none", '<p class="x">y</p>'],
  ["an attribute after a slash", '<p/onclick="alert(1)">x</p>'],
  ["an attribute after a line feed, in capitals", '<P><STRONG\nONCLICK="alert(1)">x</STRONG></P>'],
  ["another attribute beside the converter's", '<table><tr><td align="left" onclick="alert(1)">x</td></tr></table>'],
];

const check = (tag: string, name: string, value: string) => DOMPurify.isValidAttribute(tag, name, value);

async function bodyOf(html: string, bySlice: boolean) {
  const parts: string[] = [];
  for await (const body of markdownBodyParts({ bySlice, pieces: (async function* () { yield { html }; })() }, async () => undefined)) parts.push((body as HTMLElement).innerHTML);
  return parts.join("");
}

describe("the converter's own markup", () => {
  it.each(CONVERTED)("comes out as the whole sanitiser gives it: %s", async (_name, markdown, checkedAlone) => {
    const html = chunkHtml(markdown);
    expect(converterMarkupBody(html, check) !== null).toBe(checkedAlone);
    expect(await bodyOf(html, true)).toBe(await bodyOf(html, false));
  });

  it.each(FOREIGN)("hands other HTML to the whole sanitiser: %s", async (_name, html) => {
    expect(converterMarkupBody(html, check)).toBeNull();
    expect(await bodyOf(html, true)).toBe(await bodyOf(html, false));
  });

  it("trims attribute values as the sanitiser does", async () => {
    const html = '<p><a href="  https://example.com/  " title=" t ">x</a></p>';
    expect(converterMarkupBody(html, check)?.innerHTML).toBe('<p><a href="https://example.com/" title="t">x</a></p>');
    expect(await bodyOf(html, true)).toBe(await bodyOf(html, false));
  });
});
