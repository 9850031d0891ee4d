import type { JSONContent } from "@tiptap/core";
import { inlineImage } from "./clipImages";
import { mapAtMost } from "./mapAtMost";
import { isAllowedAbsoluteLink } from "../linkGuard";

export const CLUTTER_SELECTORS = [
  "script", "style", "noscript", "iframe", "svg", "canvas", "form", "button", "input", "textarea", "select",
  "nav", "header", "footer", "aside", "dialog", "template",
  "[role='navigation']", "[role='banner']", "[role='contentinfo']", "[role='complementary']", "[aria-hidden='true']",
  ".ad", ".ads", ".advert", ".advertisement", ".cookie", ".comments", ".newsletter", ".promo", ".related", ".share",
  ".sidebar", ".social", "#comments", "#cookie", "#newsletter", "#related", "#sidebar",
];

export const MAIN_SELECTORS = [
  "article", "main", "[role='main']", ".article", ".article-body", ".article-content", ".entry-content",
  ".post-content", ".story-body", ".story-content", "#article", "#content", ".content",
];

export const MAIN_SCORE = 250;
export const FALLBACK_TEXT = "No content could be extracted.";
export const IMAGES_AT_ONCE = 4;

type Mark = { type: string; attrs?: { href: string } };

const MARKS: Record<string, string> = {
  strong: "bold", b: "bold", em: "italic", i: "italic", u: "underline", s: "strike", strike: "strike", del: "strike", code: "code",
};

const collapse = (text: string) => text.replace(/\u00a0/g, " ").replace(/\s+/g, " ");
const scoreOf = (element: Element) => collapse(element.textContent ?? "").trim().length;
const tagOf = (node: Node) => (node.nodeType === Node.ELEMENT_NODE ? (node as Element).tagName.toLowerCase() : "");

// Clipboard text as the HTML the clipper takes: blank lines part paragraphs, other line breaks
// stay line breaks; the text itself is escaped, so "a<b" stays "a<b".
export function plainTextToHtml(text: string): string {
  if (text === "") return "";
  const escaped = text.replace(/\r\n?/g, "\n").replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
  return `<p>${escaped.replace(/\n\n/g, "</p><p>").replace(/\n/g, "<br>")}</p>`;
}

// Only web images and images already held in the document.
const isAllowedImage = (src: string) => /^https?:/i.test(src) || /^data:image\//i.test(src);

function imageNode(element: Element): JSONContent | null {
  const src = (element.getAttribute("src") ?? "").trim();
  if (src === "" || !isAllowedImage(src)) return null;
  const attrs: Record<string, string> = { src };
  for (const name of ["alt", "title"]) {
    const value = (element.getAttribute(name) ?? "").trim();
    if (value !== "") attrs[name] = value;
  }
  return { type: "image", attrs };
}

const sameMark = (a: Mark, b: Mark) => a.type === b.type && a.attrs?.href === b.attrs?.href;
const sameMarks = (a: Mark[] = [], b: Mark[] = []) => a.length === b.length && a.every((mark, i) => sameMark(mark, b[i]));

function markOf(element: Element): Mark | null {
  const tag = tagOf(element);
  if (MARKS[tag]) return { type: MARKS[tag] };
  if (tag !== "a") return null;
  const href = (element.getAttribute("href") ?? "").trim();
  return href !== "" && isAllowedAbsoluteLink(href) ? { type: "link", attrs: { href } } : null;
}

// A mark already held is not added twice; a link inside another link takes its own address.
function withMark(marks: Mark[], mark: Mark | null): Mark[] {
  if (!mark || marks.some((held) => sameMark(held, mark))) return marks;
  return [...marks.filter((held) => held.type !== mark.type), mark];
}

function inlinePieces(nodes: Iterable<Node>, marks: Mark[], out: JSONContent[]): void {
  const push = (text: string) => {
    if (text !== "") out.push(marks.length > 0 ? { type: "text", text, marks } : { type: "text", text });
  };
  for (const node of nodes) {
    if (node.nodeType === Node.TEXT_NODE) {
      push(collapse(node.textContent ?? ""));
      continue;
    }
    const tag = tagOf(node);
    if (tag === "br") out.push({ type: "hardBreak" });
    else if (tag === "img") push(((node as Element).getAttribute("alt") ?? "").trim());
    else if (tag !== "") {
      inlinePieces(node.childNodes, withMark(marks, markOf(node as Element)), out);
    }
  }
}

// Inline content: one blank is kept where words meet across formatting, none at the ends.
function inlineOf(nodes: Iterable<Node>): JSONContent[] {
  const pieces: JSONContent[] = [];
  inlinePieces(nodes, [], pieces);
  const joined: JSONContent[] = [];
  for (const piece of pieces) {
    const last = joined[joined.length - 1];
    const lastText = last?.type === "text" ? last.text ?? "" : "";
    if (piece.type === "text" && (last === undefined || last.type === "hardBreak" || lastText.endsWith(" "))) {
      piece.text = piece.text!.replace(/^ /, "");
    }
    if (piece.type === "hardBreak" && last?.type === "text") last.text = lastText.replace(/ $/, "");
    if (piece.type === "text" && piece.text === "") continue;
    if (piece.type === "text" && last?.type === "text" && sameMarks(last.marks as Mark[], piece.marks as Mark[])) last.text += piece.text!;
    else joined.push(piece);
  }
  const last = joined[joined.length - 1];
  if (last?.type === "text") last.text = last.text!.replace(/ $/, "");
  return joined.filter((piece) => piece.type !== "text" || piece.text !== "");
}

function isEmpty(block: JSONContent): boolean {
  const content = block.content ?? [];
  switch (block.type) {
    case "paragraph":
    case "heading":
      return content.every((child) => child.type === "text" && (child.text ?? "").trim() === "");
    case "codeBlock":
      return content.every((child) => (child.text ?? "").trim() === "");
    case "blockquote":
    case "bulletList":
    case "orderedList":
    case "table":
      return content.length === 0;
    default:
      return false;
  }
}

const paragraph = (content: JSONContent[]): JSONContent => (content.length > 0 ? { type: "paragraph", content } : { type: "paragraph" });

function blocksOf(nodes: Iterable<Node>): JSONContent[] {
  return Array.from(nodes).flatMap(blockOf).filter((block) => !isEmpty(block));
}

// A list item or cell must open with a paragraph.
function cellContent(element: Element): JSONContent[] {
  const blocks = blocksOf(element.childNodes);
  return blocks[0]?.type === "paragraph" ? blocks : [paragraph([]), ...blocks];
}

const LANGUAGE = /(?:^|\s)language-([a-z0-9_-]+)/i;

function codeBlockOf(pre: Element): JSONContent {
  const code = pre.querySelector("code");
  const codeClass = code?.getAttribute("class") ?? "";
  const language = LANGUAGE.exec(codeClass !== "" ? codeClass : pre.getAttribute("class") ?? "")?.[1] ?? null;
  const text = (code ?? pre).textContent?.replace(/[\r\n]+$/, "") ?? "";
  return { type: "codeBlock", attrs: { language }, ...(text !== "" && { content: [{ type: "text", text }] }) };
}

function tableOf(table: Element): JSONContent {
  const own = Array.from(table.children).flatMap((child) => {
    const tag = tagOf(child);
    if (tag === "tr") return [child];
    return tag === "thead" || tag === "tbody" ? Array.from(child.children).filter((row) => tagOf(row) === "tr") : [];
  });
  const rows = own.length > 0 ? own : Array.from(table.querySelectorAll("tr"));
  const content = rows
    .map((row) => ({
      type: "tableRow",
      content: Array.from(row.children)
        .filter((cell) => tagOf(cell) === "td" || tagOf(cell) === "th")
        .map((cell) => ({ type: tagOf(cell) === "th" ? "tableHeader" : "tableCell", content: cellContent(cell) })),
    }))
    .filter((row) => row.content.length > 0);
  return { type: "table", content };
}

function blockOf(node: Node): JSONContent[] {
  if (node.nodeType === Node.TEXT_NODE) {
    const text = collapse(node.textContent ?? "").trim();
    return text === "" ? [] : [paragraph([{ type: "text", text }])];
  }
  if (node.nodeType !== Node.ELEMENT_NODE) return [];
  const element = node as Element;
  const tag = tagOf(element);
  const heading = /^h([1-6])$/.exec(tag);
  if (heading) return [{ type: "heading", attrs: { level: Number(heading[1]) }, content: inlineOf(element.childNodes) }];
  switch (tag) {
    case "p":
      return [paragraph(inlineOf(element.childNodes))];
    case "blockquote": {
      const inner = blocksOf(element.childNodes);
      return [{ type: "blockquote", content: inner.length > 0 ? inner : [paragraph(inlineOf(element.childNodes))] }];
    }
    case "ul":
    case "ol": {
      const items = Array.from(element.children)
        .filter((child) => tagOf(child) === "li")
        .map((li) => ({ type: "listItem", content: cellContent(li) }));
      if (tag === "ul") return [{ type: "bulletList", content: items }];
      const start = Number(element.getAttribute("start"));
      return [{ type: "orderedList", ...(Number.isInteger(start) && start > 1 && { attrs: { start } }), content: items }];
    }
    case "pre":
      return [codeBlockOf(element)];
    case "table":
      return [tableOf(element)];
    case "img": {
      const image = imageNode(element);
      return image ? [image] : [];
    }
    case "hr":
      return [{ type: "horizontalRule" }];
    case "figure": {
      const img = element.querySelector("img");
      if (!img) return blocksOf(element.childNodes);
      const image = imageNode(img);
      const caption = element.querySelector("figcaption");
      const captionText = caption ? inlineOf(caption.childNodes) : [];
      return [...(image ? [image] : []), ...(captionText.length > 0 ? [paragraph(captionText)] : [])];
    }
    case "article":
    case "section":
    case "main":
    case "div":
    case "details":
      return blocksOf(element.childNodes);
    default: {
      const inline = inlineOf([element]);
      return inline.length > 0 ? [paragraph(inline)] : blocksOf(element.childNodes);
    }
  }
}

function mainContent(doc: Document): Element {
  for (const selector of MAIN_SELECTORS) {
    const candidate = doc.querySelector(selector);
    if (candidate && scoreOf(candidate) > MAIN_SCORE) return candidate;
  }
  let best: Element | null = null;
  let bestScore = MAIN_SCORE;
  for (const candidate of Array.from(doc.querySelectorAll("article, main, section, div"))) {
    const score = scoreOf(candidate);
    if (score > bestScore) {
      best = candidate;
      bestScore = score;
    }
  }
  return best ?? doc.body;
}

function excerptOf(doc: Document): string | null {
  const meta = doc.querySelector("meta[property='og:description']") ?? doc.querySelector("meta[name='description']");
  const text = (meta?.getAttribute("content") ?? "").trim();
  return text === "" ? null : text;
}

// Turns pasted web content into a rich document: clutter out, the main text picked, its images
// copied in where they may be, the rest mapped onto the editor's nodes and marks.
export class WebClipper {
  constructor(private readonly inline: (src: string) => Promise<string | null> = inlineImage) {}

  async clip(html: string): Promise<JSONContent> {
    // Parsed inertly: nothing in it runs or loads.
    const doc = new DOMParser().parseFromString(html, "text/html");
    for (const element of Array.from(doc.querySelectorAll(CLUTTER_SELECTORS.join(",")))) element.remove();
    const excerpt = excerptOf(doc);
    const main = mainContent(doc);
    // A few at a time: each request holds one of the host's task threads while it runs.
    await mapAtMost(Array.from(main.querySelectorAll("img")), IMAGES_AT_ONCE, async (img) => {
      const src = (img.getAttribute("src") ?? "").trim();
      if (src === "" || /^data:/i.test(src)) return;
      const data = await this.inline(src);
      if (data !== null) img.setAttribute("src", data);
    });
    const blocks = blocksOf(main.childNodes);
    return { type: "doc", content: blocks.length > 0 ? blocks : [paragraph([{ type: "text", text: excerpt ?? FALLBACK_TEXT }])] };
  }
}
