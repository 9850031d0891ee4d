import { Editor } from "@tiptap/core";
import { afterEach, describe, expect, it } from "vitest";
import { ArrivingBlocks } from "./arrivingBlocks";
import { NOTE_PLACEHOLDER, richExtensions } from "./richExtensions";

const editors: Editor[] = [];
afterEach(() => editors.splice(0).forEach((editor) => editor.destroy()));

function blocksOf(html: string) {
  const editor = new Editor({ extensions: richExtensions(NOTE_PLACEHOLDER), content: html });
  editors.push(editor);
  return editor.state.doc;
}

describe("blocks arriving", () => {
  it("wakes everything waiting on each arrival and on the end", async () => {
    const doc = blocksOf("<p>one</p><p>two</p>");
    const arriving = new ArrivingBlocks();
    const waiting = [arriving.arrival(), arriving.arrival()];
    arriving.add([doc.child(0)]);
    await Promise.all(waiting);
    const ending = arriving.arrival();
    arriving.end(doc);
    await ending;
    expect(arriving.whole).toBe(true);
    expect(arriving.blocks).toEqual([doc.child(0), doc.child(1)]);
    await arriving.arrival();
  });

  it("fails everything waiting, and what waits after", async () => {
    const arriving = new ArrivingBlocks();
    const waiting = arriving.arrival();
    arriving.fail(new Error("unreadable"));
    await expect(waiting).rejects.toThrow("unreadable");
    await expect(arriving.arrival()).rejects.toThrow("unreadable");
  });

  // An empty text is read as a document the parser fills out, of which no block arrived before.
  it("takes at the end what of the document had not arrived", () => {
    const doc = blocksOf("");
    expect(ArrivingBlocks.of(doc).blocks).toEqual(doc.content.content);
  });
});
