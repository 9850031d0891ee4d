import { Editor } from "@tiptap/core";
import type { Node as PMNode } from "@tiptap/pm/model";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { showOpenedDocument } from "./openedDocument";
import { NOTE_PLACEHOLDER, richExtensions } from "./richExtensions";
import { changedTableNeedsFix } from "./tableFixing";

const WHOLE = "<table><tbody><tr><td><p>a</p></td><td><p>b</p></td></tr><tr><td><p>c</p></td><td><p>d</p></td></tr></tbody></table>";
// Its second row lacks a cell.
const SHORT_ROW = "<table><tbody><tr><td><p>a</p></td><td><p>b</p></td></tr><tr><td><p>c</p></td></tr></tbody></table>";

let editor: Editor;
beforeEach(() => {
  editor = new Editor({ extensions: richExtensions(NOTE_PLACEHOLDER) });
});
afterEach(() => editor.destroy());

// The document of `html` as read, before any transaction could fix it.
function documentOf(html: string): PMNode {
  const reader = new Editor({ extensions: richExtensions(NOTE_PLACEHOLDER), content: html });
  const json = reader.getJSON();
  reader.destroy();
  return editor.schema.nodeFromJSON(json);
}

describe("changedTableNeedsFix", () => {
  it.each([
    ["a short row put in", "<p>x</p>", `<p>x</p>${SHORT_ROW}`, true],
    ["a short row in a quote in a list", "<p>x</p>", `<ul><li><blockquote>${SHORT_ROW}</blockquote></li></ul>`, true],
    ["a short row in a cell of a table", "<p>x</p>", `<table><tbody><tr><td>${SHORT_ROW}</td></tr></tbody></table>`, true],
    ["a whole table", "<p>x</p>", `<p>x</p>${WHOLE}`, false],
    ["paragraphs only", "<p>x</p>", "<p>x</p><p>y</p><blockquote><p>z</p></blockquote>", false],
  ])("%s", (_case, before, after, expected) => {
    expect(changedTableNeedsFix(documentOf(before), documentOf(after))).toBe(expected);
  });

  it("leaves a short row that did not change to the edit that changes it", () => {
    const doc = documentOf(`<p>x</p>${SHORT_ROW}`);
    const edited = doc.replace(1, 2, doc.slice(1, 1));
    expect(changedTableNeedsFix(doc, edited)).toBe(false);
  });
});

describe("an opened document", () => {
  it("has its short table rows filled, as the table editing does", () => {
    showOpenedDocument(editor, documentOf(`<p>x</p><blockquote>${SHORT_ROW}</blockquote>`));
    const rows: number[] = [];
    editor.state.doc.descendants((node) => {
      if (node.type.name === "tableRow") rows.push(node.childCount);
    });
    expect(rows).toEqual([2, 2]);
  });
});
