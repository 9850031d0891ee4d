import { Editor } from "@tiptap/core";
import Link from "@tiptap/extension-link";
import StarterKit from "@tiptap/starter-kit";
import { afterAll, afterEach, describe, expect, it, vi } from "vitest";
import { isAllowedLink } from "../linkGuard";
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

// Pasted prose skips the link finder; whatever it would have found must still become a link.
// The finder's own extension, given the same addresses, is the reference.
describe("pasting finds the links the link finder finds", () => {
  const editors = new Map<typeof Link, Editor>();
  afterAll(() => editors.forEach((e) => e.destroy()));
  const pastedLinks = (link: typeof Link, text: string) => {
    if (!editors.has(link)) editors.set(link, new Editor({ extensions: [StarterKit.configure({ link: false }), link] }));
    const target = editors.get(link)!;
    target.commands.clearContent();
    target.view.pasteText(text);
    const found: [string, unknown][] = [];
    target.state.doc.descendants((node) => {
      const mark = node.marks.find((m) => m.type.name === "link");
      if (mark) found.push([node.text ?? "", mark.attrs.href]);
    });
    return found;
  };
  const reference = Link.configure({ isAllowedUri: (url) => isAllowedLink(url) });
  const expectSameLinks = (text: string) => expect(pastedLinks(LinkMark, text), JSON.stringify(text)).toEqual(pastedLinks(reference, text));

  it.each([
    ["Plain prose. Then more... Mr. Smith said \u201cno.\u201d At 10: no.", 0],
    ["see https://example.org/a", 1],
    ["mailto:someone@example.org", 1],
    ["mailto:editor", 1],
    ["http://intranet/page", 1],
    ["write to a@b.co", 1],
    ["visit www.example.com.", 1],
    ["x.COM", 1],
    ["übung.de", 1],
    ["LocalHost:8080/x", 0],
    ["exa\u00admple.com", 1],
    ["http:\u3000//x.com", 1],
    ["localhost, 10:30, file:///tmp/x, 1.2.3.4", 0],
  ])("%j", (text, links) => {
    expect(pastedLinks(LinkMark, text)).toHaveLength(links);
    expectSameLinks(text);
  });

  it("on texts made at random from the pieces of addresses", () => {
    const pieces = ["a", "com", "x", "1", "é", "中", "\u2764", "-", ".", ":", "/", "//", "@", "#", "!", " ", "\u00a0", "\u00ad", "\u200d", "\u3000", "\u201d", '"', "localhost", "http", "mailto", "www", "\n"];
    let seed = 7;
    const next = () => (seed = (seed * 1103515245 + 12345) % 2147483648) % pieces.length;
    for (let i = 0; i < 300; i++) expectSameLinks(Array.from({ length: 4 + (i % 12) }, () => pieces[next()]).join(""));
  });
});

describe("an address in the text", () => {
  // A paragraph of `text`, as a file's text is read: spaces at its end kept.
  const typed = (text: string, change: (editor: Editor) => void) => {
    const content = { type: "doc", content: [{ type: "paragraph", content: text ? [{ type: "text", text }] : [] }] };
    editor = new Editor({ extensions: [StarterKit.configure({ link: false }), LinkMark], content });
    change(editor);
    return [...editor.view.dom.querySelectorAll("a")].map((a) => a.textContent);
  };

  it.each<[string, string, (editor: Editor) => void, string[]]>([
    ["becomes a link as it is typed", "", (e) => e.chain().focus("end").insertContent("see www.example.com ").run(), ["www.example.com"]],
    ["and as a paragraph is ended after it", "see www.example.com", (e) => e.chain().focus("end").splitBlock().run(), ["www.example.com"]],
    ["stays text when the text around it is made bold", "visit www.example.com ", (e) => e.chain().selectAll().toggleBold().run(), []],
    ["stays text when its paragraph becomes a heading or a list", "visit www.example.com ", (e) => e.chain().selectAll().toggleHeading({ level: 2 }).toggleBulletList().run(), []],
  ])("%s", (_name, text, change, links) => expect(typed(text, change)).toEqual(links));
});
