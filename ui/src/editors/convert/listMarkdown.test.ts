import type { Editor } from "@tiptap/core";
import { type Node as PMNode } from "@tiptap/pm/model";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ContentCodec } from "./contentFormat";
import { ListMarkdown } from "./listMarkdown";
import { isList } from "./nodeKinds";
import { convertedByEdit, destroyEditors, editorWith, element, expectConvertedInRuns, parse, random, serializedNodes, wholeBlock, wholeText } from "./longBlockTesting";

afterEach(() => {
  destroyEditors();
  vi.restoreAllMocks();
});

const lists = (doc: PMNode) => doc.content.content.filter(isList);

const li = (...blocks: string[]) => `<li>${blocks.join("")}</li>`;
const task = (checked: boolean, ...blocks: string[]) => `<li data-type="taskItem" data-checked="${checked}">${blocks.join("")}</li>`;
const p = (html: string) => `<p>${html}</p>`;

describe("a list written item by item", () => {
  it.each([
    ["tight items", `<ul>${li(p("one"))}${li(p("two"))}${li(p("three"))}</ul>`],
    ["items of several paragraphs, first and last", `<ul>${li(p("a"), p("a2"))}${li(p("b"))}${li(p("c"), p("c2"), p("c3"))}</ul>`],
    [
      "lists nested four deep, ordered among bullets",
      `<ul>${li(p("a"), `<ul>${li(p("b"), `<ol start="3">${li(p("c"), `<ul>${li(p("d"))}${li(p("d2"), p("d3"))}</ul>`)}${li(p("c2"))}</ol>`)}</ul>`)}${li(p("e"))}</ul>`,
    ],
    ["ordered from a start, across a wider number", `<ol start="7">${["g", "h", "i", "j", "k"].map((text) => li(p(text))).join("")}</ol>`],
    ["ordered from zero", `<ol start="0">${li(p("zero"))}${li(p("one"), p("one more"))}</ol>`],
    [
      "task items checked and not, nested",
      `<ul data-type="taskList">${task(false, p("todo"))}${task(true, p("done"), `<ul data-type="taskList">${task(true, p("inner"))}</ul>`)}${task(false, p(""))}</ul>`,
    ],
    [
      "code blocks, quotes, rules and images in items",
      `<ul>${li(p("code:"), '<pre><code class="language-js">let x = 1;\n\n\nlet y;</code></pre>')}${li(p("q"), "<blockquote><p>quoted</p><p>twice</p></blockquote>")}${li(p("rule"), "<hr>")}${li(p("pic"), '<img src="https://example.com/a.png">')}</ul>`,
    ],
    ["hard breaks and marks", `<ol>${li(p("line<br>break<br>"))}${li(p('<strong>bold</strong>, <em>it</em>, <code>c`d</code>, <a href="https://example.com">link</a>, <s>gone</s>'))}</ol>`],
    ["empty items first, between and last", `<ul>${li(p(""))}${li(p("a"))}${li(p(""))}${li(p(""))}${li(p("b"), p("b2"))}${li(p(""))}</ul>`],
    ["only empty items", `<ul>${li(p(""))}${li(p(""))}</ul>`],
    ["ordered empty items keep their places", `<ol start="9">${li(p(""))}${li(p("x"))}${li(p(""))}${li(p("y"))}</ol>`],
    ["text that reads as markup, and spaces at the edges", `<ul>${li(p("1. not ordered"))}${li(p("- [x] not a box *star* _u_ # h"))}${li(p("  spaced  "))}</ul>`],
    ["an item holding the converter's own mark", `<ol>${li(p("a \u0001 mark"))}${li(p("b"))}</ol>`],
  ])("%s: as converting the list whole", (_name, html) => {
    const doc = parse(`${html}<p>after</p>`);
    const [list] = lists(doc);
    expect(list, "a list at the top").toBeDefined();
    expect(new ListMarkdown(element).markdown(list)).toBe(wholeBlock(list));
    expect(new ContentCodec("markdown").write(doc)).toBe(wholeText(doc));
  });

  // Lists of random shapes; an item holds up to `most` blocks after its first paragraph.
  function randomLists(seed: number, most: number) {
    const { next, pick } = random(seed);
    const INLINE = ["word", "", " spaced ", "<strong>bold</strong> and <em>it</em>", "line<br>break", "<code>x`y</code>", "1. looks ordered", "- looks bulleted", "# hash"];
    const block = (depth: number): string =>
      pick([
        () => p(pick(INLINE)),
        () => "<pre><code>a\n\nb</code></pre>",
        () => `<blockquote>${p(pick(INLINE))}</blockquote>`,
        () => (depth < 2 ? listHtml(depth + 1) : p("deep")),
      ])();
    const item = (depth: number, checked: boolean | null) => {
      const blocks = [p(pick(INLINE)), ...Array.from({ length: Math.floor(next() * (depth === 0 ? most + 1 : 2)) }, () => block(depth))];
      return checked === null ? li(...blocks) : task(checked, ...blocks);
    };
    const listHtml = (depth: number): string => {
      const count = 1 + Math.floor(next() * (depth === 0 ? 20 : 3));
      const items = (checked: () => boolean | null) => Array.from({ length: count }, () => item(depth, checked())).join("");
      return pick([
        () => `<ul>${items(() => null)}</ul>`,
        () => `<ol start="${pick([1, 0, 3, 9, 98])}">${items(() => null)}</ol>`,
        () => `<ul data-type="taskList">${items(() => next() < 0.5)}</ul>`,
      ])();
    };
    return () => lists(parse(`${listHtml(0)}${listHtml(0)}`));
  }

  it.each([
    ["of random shapes", 20240611, 1, 200],
    ["of random shapes with items of many blocks", 20261218, 40, 20],
  ])("%s, as converting it whole", (_name, seed, most, rounds) => {
    const shapes = randomLists(seed, most);
    // One writer for every list: items it knows from one list must not leak into another.
    const writer = new ListMarkdown(element);
    for (let round = 0; round < rounds; round++) {
      for (const list of shapes()) expect(writer.markdown(list), `round ${round}`).toBe(wholeBlock(list));
    }
  });
});

describe("an item of many blocks, as a long text pasted into a list", () => {
  const many = (block: (index: number) => string, count = 20) => Array.from({ length: count }, (_, index) => block(index)).join("");
  const heading = (index: number) => `<h2>part ${index}</h2>`;

  it.each([
    ["paragraphs", `<ul>${li(p("first"), many((index) => p(`line ${index}`)))}${li(p("next"))}</ul>`, false],
    ["numbered, across a wider number", `<ol start="9">${li(p("nine"))}${li(p("first"), many((index) => p(`line ${index}`)))}${li(p("eleven"))}</ol>`, false],
    [
      "headings, code, quotes, rules, images and a list among them",
      `<ul>${li(p("first"), many((index) => [heading(index), "<pre><code>a\n\n  b</code></pre>", `<blockquote>${p("q")}${p("q2")}</blockquote>`, "<hr>", '<p><img src="https://example.com/a.png"></p>', `<ul>${li(p("in"))}${li(p("in2"), p("more"))}</ul>`, p("line<br>break")][index % 7]), p("last"))}</ul>`,
      false,
    ],
    ["ending in a code block", `<ul>${li(p("first"), many((index) => p(`line ${index}`)), "<pre><code>end</code></pre>")}</ul>`, false],
    ["ending in empty paragraphs", `<ol>${li(p("first"), many((index) => p(index % 3 ? `line ${index}` : "")), p(""), p(""))}</ol>`, false],
    ["text that reads as markup, spaces and the converter's mark", `<ul>${li(p("  first  "), many((index) => p(["1. not ordered", "- not bulleted", "# hash", "a \u0001 mark", "<b>tag</b> &amp;"][index % 5])))}</ul>`, false],
    ["one paragraph and many headings", `<ul>${li(p("only"), many(heading))}</ul>`, true],
    ["ending in a list", `<ul>${li(p("first"), many((index) => p(`line ${index}`)), `<ul>${li(p("end"))}</ul>`)}</ul>`, true],
    ["blank", `<ul>${li(p(""), many(() => p("")))}${li(p("next"))}</ul>`, true],
    ["a task", `<ul data-type="taskList">${task(true, p("first"), many((index) => p(`line ${index}`)))}</ul>`, true],
  ])("%s: as converting the list whole", (_name, html, whole) => {
    const doc = parse(`${html}<p>after</p>`);
    const [list] = lists(doc);
    const long = list.content.content.reduce((most, item) => (item.childCount > most.childCount ? item : most));
    const serialized = serializedNodes();
    const text = new ListMarkdown(element).markdown(list);
    expect(serialized().some((node) => node.firstChild === long), "the item converted whole").toBe(whole);
    expect(text).toBe(wholeBlock(list));
    expect(new ContentCodec("markdown").write(doc)).toBe(wholeText(doc));
  });

  // The texts of the paragraphs converted since the last call.
  function convertedParagraphs() {
    const serialized = serializedNodes();
    return () =>
      serialized()
        .filter((node) => node.type.name === "paragraph")
        .map((node) => node.textContent);
  }

  const longItem = () => editorWith(`<ol start="3">${li(p("first"), many((index) => p(`line ${index}`), 40))}${li(p("next"))}</ol>`);
  // Where the paragraph "line `index`" of the long item starts.
  const lineAt = (editor: Editor, index: number) => 2 + editor.state.doc.firstChild!.firstChild!.content.content.slice(0, index + 1).reduce((size, block) => size + block.nodeSize, 0);

  it("is converted a run of blocks at a time when time is short, and an edit between runs is not lost", () => {
    const editor = longItem();
    const writer = new ListMarkdown(element);
    const edit = () => editor.commands.insertContentAt(lineAt(editor, 30) + 1, "new ");
    expectConvertedInRuns(editor, (block, end) => writer.markdown(block, end), edit, convertedParagraphs());
  });

  it("converts again only the paragraph an edit changed", () => {
    const edit = (editor: Editor) => editor.commands.insertContentAt(lineAt(editor, 20) + 1, "new ");
    expect(convertedByEdit(longItem(), edit, convertedParagraphs())).toEqual(["new line 20"]);
  });
});

describe("a long list after edits", () => {
  const ITEMS = 40;
  const items = (item: (index: number) => string) => Array.from({ length: ITEMS }, (_, index) => item(index)).join("");

  // The texts of the items converted since the last call: each is serialised alone, in a list of
  // its own.
  function convertedItems() {
    const serialized = serializedNodes();
    return () =>
      serialized()
        .filter((node) => isList(node) && node.childCount === 1)
        .map((node) => node.firstChild!.textContent);
  }

  // Where the item at `index` of the first list starts.
  const itemAt = (doc: PMNode, index: number) => {
    let pos = 1;
    for (let before = 0; before < index; before++) pos += doc.firstChild!.child(before).nodeSize;
    return pos;
  };

  it.each([
    [
      "typing in one item",
      `<ul>${items((index) => li(p(`item ${index}`)))}</ul>`,
      (editor: Editor) => editor.commands.insertContentAt(itemAt(editor.state.doc, 20) + 2, "new "),
      ["new item 20"],
    ],
    [
      // The new item is 9: the one that was 9 becomes 10, wider, and those after keep their width.
      "an item put in early in an ordered list, the rest renumbered",
      `<ol start="8">${items((index) => li(p(`item ${index}`)))}</ol>`,
      (editor: Editor) =>
        editor.chain().setTextSelection(itemAt(editor.state.doc, 0) + 2 + "item 0".length).splitListItem("listItem").insertContent("put in").run(),
      ["item 0", "put in", "item 1"],
    ],
    [
      // 100 becomes 99, narrower; 101 becomes 100.
      "an item removed from an ordered list",
      `<ol start="95">${items((index) => li(p(`item ${index}`)))}</ol>`,
      (editor: Editor) => {
        const from = itemAt(editor.state.doc, 2);
        editor.commands.deleteRange({ from, to: itemAt(editor.state.doc, 3) });
      },
      ["item 5"],
    ],
    [
      "a task checked",
      `<ul data-type="taskList">${items((index) => task(false, p(`task ${index}`)))}</ul>`,
      (editor: Editor) => editor.view.dispatch(editor.state.tr.setNodeAttribute(itemAt(editor.state.doc, 7), "checked", true)),
      ["task 7"],
    ],
  ])("%s converts only the items it changed", (_name, html, edit, changed) => {
    expect(convertedByEdit(editorWith(html), edit, convertedItems())).toEqual(changed);
  });

  it("is converted a run of items at a time when time is short, and an edit between runs is not lost", () => {
    const editor = editorWith(`<ol start="3">${items((index) => li(p(`item ${index}`), index % 3 ? "" : p("more")))}</ol>`);
    const writer = new ListMarkdown(element);
    const edit = () => editor.commands.insertContentAt(itemAt(editor.state.doc, 0) + 2, "new ");
    expectConvertedInRuns(editor, (block, end) => writer.markdown(block, end), edit, convertedItems());
  });
});
