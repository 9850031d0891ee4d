import { Editor } from "@tiptap/core";
import { Fragment, type Node as PMNode } from "@tiptap/pm/model";
import { afterEach, describe, expect, it } from "vitest";
import { NOTE_PLACEHOLDER, richExtensions } from "../rich/richExtensions";
import { ContentCodec } from "./contentFormat";
import { documentParser } from "./documentParser";
import { markdownBodyParts, markdownToBody, startMarkdownConversion } from "./markdown";
import { CHUNK_SIZE } from "./markdownChunks";

// Texts long enough to be cut into many chunks; the sliced conversion pauses after every one.
const PROSE = "paragraphs, headings and links";
const TABLES = "aligned tables";
const SAMPLES: [string, string][] = [
  [PROSE, "# One\n\nfirst [a link](https://example.com/x) and **bold**\nline\n\n## Two\n\nthird\n\n"],
  ["lists, task lists and quotes", "- a\n- b\n  - nested\n\n- [ ] todo\n- [x] done\n\n> quoted\n\nafter\n\n"],
  ["fences with blank lines", "text\n\n```js\nlet a;\n\nword\n```\n\nafter\n\n"],
  [TABLES, "| a | b |\n| :-: | --: |\n| 1 | 2 |\n\nafter\n\n"],
  ["raw markup left open across blocks", "para <b>bold\n\nnext para\n\n<span>x\n\nmore\n\n"],
  ["raw inline markup between blocks", "<kbd>\nkey\n</kbd>\n<kbd>\nboard\n</kbd>\n\nafter\n\n"],
  ["active content", "<img src=x onerror=alert(1)> and [bad](javascript:alert(1))\n\nafter\n\n"],
];

const long = (sample: string, chunks = 8) => sample.repeat(Math.ceil((chunks * CHUNK_SIZE) / sample.length));

async function sliced(markdown: string) {
  let pauses = 0;
  let html = "";
  let documents = 0;
  for await (const part of markdownBodyParts(startMarkdownConversion(markdown, 0), async () => void pauses++)) {
    if (Array.isArray(part)) documents++;
    else html += part.innerHTML;
  }
  return { html, pauses, documents };
}

const editors: Editor[] = [];
afterEach(() => editors.splice(0).forEach((editor) => editor.destroy()));

describe("Markdown converted in slices", () => {
  // Prose and tables come as the editor's document piece by piece; the rest as HTML, the same as converted
  // whole. The chunks of a list cut between them come in one piece.
  it.each(SAMPLES)("gives the same body as the whole conversion: %s", async (name, sample) => {
    const text = long(sample, 24);
    const { html, pauses, documents } = await sliced(text);
    expect(pauses).toBeGreaterThan(4);
    if (name === PROSE || name === TABLES) {
      expect(html).toBe("");
      expect(documents).toBe(pauses);
    } else {
      expect(documents).toBe(0);
      expect(html).toBe(markdownToBody(text).innerHTML);
    }
  });

  it.each(SAMPLES)("reads the same editor document, front matter and all: %s", async (_name, sample) => {
    const text = `---\ntitle: x\n---\n\n${long(sample, 3)}`;
    const editor = new Editor({ extensions: richExtensions(NOTE_PLACEHOLDER) });
    editors.push(editor);
    const whole = new ContentCodec("markdown");
    const inSlices = new ContentCodec("markdown");
    // Block by block as read, before the whole.
    const arrived: PMNode[] = [];
    const doc = await inSlices.readInSlices(text, editor.schema, {}, async () => undefined, 0, (blocks) => arrived.push(...blocks));
    expect(doc.eq(whole.read(text, editor.schema))).toBe(true);
    expect(Fragment.fromArray(arrived).eq(doc.content)).toBe(true);
    // Begun before the editor could read it: the same document.
    const ahead = new ContentCodec("markdown");
    ahead.beginReading(text, 0);
    expect((await ahead.readInSlices(text, editor.schema, {}, async () => undefined, 0, () => undefined)).eq(doc)).toBe(true);
    expect(inSlices.write(doc)).toBe(whole.write(doc));
    expect(inSlices.write(doc).startsWith("---\ntitle: x\n---\n\n")).toBe(true);
  });

  // Long lists are cut into chunks too: read as the text converted in one piece.
  it.each([
    ["a tight list", "- item with **bold** and [a link](https://example.com/x)\n"],
    ["an ordered list from 3", "3. three\n4. four\n"],
    ["a loose list", "- a\n\n- b\n- c\n"],
    ["task items among others", "- [ ] todo\n- plain\n- [x] done\n"],
    ["a list read in the worker beside one left to the page", `${"- a\n".repeat(300)}\npara\n\n${"- a &copy; b\n".repeat(300)}\n`],
  ])("reads %s as its whole text", async (_name, sample) => {
    const text = long(sample);
    const editor = new Editor({ extensions: richExtensions(NOTE_PLACEHOLDER) });
    editors.push(editor);
    const whole = documentParser(editor.schema).parse(markdownToBody(text, Infinity));
    const doc = await new ContentCodec("markdown").readInSlices(text, editor.schema, {}, async () => undefined, 0, () => undefined);
    expect(doc.toJSON()).toEqual(whole.toJSON());
    expect(new ContentCodec("markdown").read(text, editor.schema).toJSON()).toEqual(whole.toJSON());
  });
});
