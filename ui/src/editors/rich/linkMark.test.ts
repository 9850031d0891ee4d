import { Editor } from "@tiptap/core";
import StarterKit from "@tiptap/starter-kit";
import { afterEach, expect, it, vi } from "vitest";
import { LinkMark } from "./linkMark";

let editor: Editor | undefined;
afterEach(() => {
  editor?.destroy();
  vi.restoreAllMocks();
});

const make = () => (editor = new Editor({ extensions: [StarterKit.configure({ link: false }), LinkMark] }));
const linkOf = (doc: ReturnType<Editor["getJSON"]>) => doc.content?.[0].content?.[0].marks?.[0].attrs;
const anchors = () => [...editor!.view.dom.querySelectorAll("a")].map((a) => [a.getAttribute("href"), a.target]);

// A link that loaded anything in the window's page would drop every tab's unsaved work.
it("opens every link in a new window, whatever a pasted element or a stored mark says", () => {
  make().commands.setContent('<p><a href="https://example.org/" target="_self">web</a></p>');
  expect(linkOf(editor!.getJSON())).toMatchObject({ href: "https://example.org/", target: "_blank" });
  editor!.commands.setContent({
    type: "doc",
    content: ["_self", "_top", "frame"].map((target, i) => ({
      type: "paragraph",
      content: [{ type: "text", text: `link ${i}`, marks: [{ type: "link", attrs: { href: i === 0 ? "appendix.html" : "", target } }] }],
    })),
  });
  expect(anchors()).toEqual([
    ["appendix.html", "_blank"],
    ["", "_blank"],
    ["", "_blank"],
  ]);
});

it.each([
  ["https://example.org/a", true],
  ["mailto:someone@example.org", true],
  ["appendix.html", false],
  ["#part", false],
  ["", false],
])("a click on %j follows it: %s", (href, followed) => {
  const open = vi.spyOn(window, "open").mockReturnValue(null);
  make().commands.setContent({ type: "doc", content: [{ type: "paragraph", content: [{ type: "text", text: "x", marks: [{ type: "link", attrs: { href } }] }] }] });
  const anchor = editor!.view.dom.querySelector("a")!;
  const event = new MouseEvent("click", { button: 0, bubbles: true, cancelable: true });
  Object.defineProperty(event, "target", { value: anchor });
  const handled = editor!.view.someProp("handleClick", (handle) => handle(editor!.view, 1, event));
  expect(open.mock.calls).toEqual(followed ? [[href, "_blank", "noopener"]] : []);
  expect(Boolean(handled)).toBe(followed);
  expect(event.defaultPrevented).toBe(!followed);
});

// The element a link is drawn and written as: refused addresses empty, the mark's own attributes
// kept, in the same order everywhere.
it.each([
  [{ href: "https://example.org/a" }, '<a target="_blank" rel="noopener noreferrer nofollow" href="https://example.org/a">x</a>'],
  [{ href: "javascript:alert(1)" }, '<a target="_blank" rel="noopener noreferrer nofollow" href="">x</a>'],
  [{ href: "//elsewhere" }, '<a target="_blank" rel="noopener noreferrer nofollow" href="">x</a>'],
  [{ href: null }, '<a target="_blank" rel="noopener noreferrer nofollow" href="">x</a>'],
  [{ href: "appendix.html", title: 'T "q"' }, '<a target="_blank" rel="noopener noreferrer nofollow" href="appendix.html" title="T &quot;q&quot;">x</a>'],
  [{ href: "mailto:a@b.c", rel: null, class: "x y" }, '<a target="_blank" class="x y" href="mailto:a@b.c">x</a>'],
  [{ href: "", rel: "me" }, '<a target="_blank" rel="me" href="">x</a>'],
])("a link of %j is the element %s", (attrs, element) => {
  make().commands.setContent({ type: "doc", content: [{ type: "paragraph", content: [{ type: "text", text: "x", marks: [{ type: "link", attrs }] }] }] });
  expect(editor!.view.dom.innerHTML).toBe(`<p>${element}</p>`);
  expect(editor!.getHTML()).toBe(`<p>${element}</p>`);
});
