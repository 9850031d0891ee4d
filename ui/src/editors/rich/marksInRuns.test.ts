import { Editor } from "@tiptap/core";
import { afterAll, describe, expect, it } from "vitest";
import { changed, expectTheirChange, MIXED, paragraphs, type Change, type Place } from "../../test/commandChanges";
import { MarksInRuns } from "./marksInRuns";
import { NOTE_PLACEHOLDER, richExtensions } from "./richExtensions";

// The editor's own command is the reference: the same document, and the same one back on undo.
const ours = new Editor({ extensions: richExtensions(NOTE_PLACEHOLDER) });
const theirs = new Editor({ extensions: richExtensions(NOTE_PLACEHOLDER).filter((extension) => extension !== MarksInRuns) });
afterAll(() => [ours, theirs].forEach((editor) => editor.destroy()));

describe("a mark set or taken off over a selection", () => {
  it.each<[string, string, Place, Change]>([
    ["bold over everything", MIXED, "all", (chain) => chain.toggleBold()],
    ["bold from inside a word to inside a list", MIXED, { from: 4, to: 70 }, (chain) => chain.setBold()],
    ["italic over everything", MIXED, "all", (chain) => chain.toggleItalic()],
    ["code, which takes other marks off", MIXED, "all", (chain) => chain.toggleCode()],
    ["strike over table cells", MIXED, "cells", (chain) => chain.toggleStrike()],
    ["a colour kept beside a font", MIXED, "all", (chain) => chain.setColor("#ff0000")],
    ["a highlight over another colour", MIXED, "all", (chain) => chain.setHighlight({ color: "#0f0" })],
    ["a link over a link", MIXED, { from: 2, to: 40 }, (chain) => chain.setLink({ href: "https://example.com/new" })],
    ["a comment", MIXED, { from: 3, to: 60 }, (chain) => chain.setCommentMark("c1", { text: "note", author: "me" })],
    ["bold where some is bold", paragraphs(30, (index) => (index % 4 ? `para ${index}` : `<strong>bold ${index}</strong> para`)), "all", (chain) => chain.setBold()],
    ["formatting cleared from everything", MIXED, "all", (chain) => chain.unsetAllMarks()],
    ["formatting cleared from inside a word to inside a list", MIXED, { from: 4, to: 70 }, (chain) => chain.unsetAllMarks()],
    ["bold taken off where some is bold", paragraphs(30, (index) => (index % 4 ? `para ${index}` : `<strong>bold ${index}</strong> <em>it</em>`)), "all", (chain) => chain.unsetBold()],
    ["links taken off", MIXED + '<p><a href="https://a.org/">one</a><a href="https://b.org/">two</a></p>', "all", (chain) => chain.unsetLink()],
    ["strike taken off table cells", MIXED, "cells", (chain) => chain.unsetStrike()],
  ])("%s: as the editor's own command gives it, and undone", (_name, html, place, change) => expectTheirChange(ours, theirs, html, place, change));

  it("set or cleared over many paragraphs takes one step", () => {
    expect(changed(ours, paragraphs(200, (index) => `para ${index} <em>it</em> end`), "all", (chain) => chain.toggleBold()).steps).toBe(1);
    expect(changed(ours, paragraphs(200, (index) => (index % 50 === 25 ? `<strong>bold</strong> ${index}` : `para ${index}`)), "all", (chain) => chain.setBold()).steps).toBe(1);
    expect(changed(ours, paragraphs(200, (index) => `<a href="https://example.org/${index}">link ${index}</a> <em>it</em>`), "all", (chain) => chain.unsetAllMarks()).steps).toBe(1);
  });

  it("at a caret is only kept for what is typed next", () => {
    ours.commands.setContent("<p>ab</p>");
    ours.commands.setTextSelection(2);
    ours.commands.toggleBold();
    ours.commands.insertContent("x");
    expect(ours.getHTML()).toBe("<p>a<strong>x</strong>b</p>");
  });
});
