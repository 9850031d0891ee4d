import { Editor, type JSONContent } from "@tiptap/core";
import { afterEach, describe, expect, it } from "vitest";
import { NOTE_PLACEHOLDER, richExtensions } from "./richExtensions";

const editors: Editor[] = [];
afterEach(() => editors.splice(0).forEach((editor) => editor.destroy()));

const OVERLAY = "left; position:fixed; inset:0; z-index:2147483647";

function drawn(content: JSONContent[]) {
  const editor = new Editor({ extensions: richExtensions(NOTE_PLACEHOLDER), content: { type: "doc", content } });
  editors.push(editor);
  return editor.view.dom as HTMLElement;
}

const styled = (attrs: Record<string, unknown>): JSONContent => ({
  type: "paragraph",
  content: [{ type: "text", text: "x", marks: [{ type: "textStyle", attrs }] }],
});

describe("style values from a document", () => {
  it("draws only values of their own kind; the document keeps what it holds", () => {
    const cell = (textAlign: string) => ({ type: "tableCell", attrs: { textAlign }, content: [{ type: "paragraph" }] });
    const dom = drawn([
      { type: "table", content: [{ type: "tableRow", content: [cell(OVERLAY), cell("right")] }] },
      styled({ color: "red; position:fixed", fontFamily: "serif; position:fixed; background:#c00", fontSize: "1px; position:fixed" }),
      { type: "paragraph", content: [{ type: "text", text: "y", marks: [{ type: "highlight", attrs: { color: "url(x) ; position:fixed" } }] }] },
      { type: "heading", attrs: { level: 2, textAlign: OVERLAY }, content: [{ type: "text", text: "h" }] },
      { type: "paragraph", attrs: { textAlign: "center" }, content: [{ type: "text", text: "z" }] },
    ]);
    const styles = Array.from(dom.querySelectorAll("[style]"), (element) => element.getAttribute("style"));
    expect(styles.join(" | ")).not.toMatch(/position|background:#c00|url/);
    expect(dom.querySelectorAll("td")[1].style.textAlign).toBe("right");
    expect(dom.querySelector("td")!.getAttribute("style")).toBeNull();
    expect(dom.querySelector("mark")!.hasAttribute("data-color")).toBe(false);
    expect(dom.querySelector("h2")!.hasAttribute("style")).toBe(false);
    expect((dom.lastElementChild as HTMLElement).style.textAlign).toBe("center");
  });

  it("quotes a font mark's family names where CSS needs it and draws good colours", () => {
    const dom = drawn([styled({ fontFamily: "Source Serif 4, Georgia, serif", color: "#dc2626", fontSize: "24px" })]);
    const span = dom.querySelector("span")!;
    expect(span.style.fontFamily).toBe(`"Source Serif 4", Georgia, serif`);
    expect(span.style.color).toBe("rgb(220, 38, 38)");
    expect(span.style.fontSize).toBe("24px");
  });
});
