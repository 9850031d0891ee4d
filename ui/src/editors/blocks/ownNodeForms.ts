// The HTML forms of the program's own nodes, known by the `data-type` of their element. Every
// own node registers its form here when it is defined, so the Markdown reader and writer treat
// each of them alike without a list of their own.

export interface OwnNodeForm {
  name: string;
  tag: "div" | "span";
  dataType: string;
  inline: boolean;
  // Lower-case names of the HTML attributes the form carries.
  attributes: ReadonlySet<string>;
}

const forms = new Map<string, OwnNodeForm>();

export function registerOwnNodeForm(form: OwnNodeForm) {
  forms.set(form.dataType, form);
}

export function ownNodeFormOf(node: Node): OwnNodeForm | null {
  if (node.nodeType !== 1) return null;
  const element = node as Element;
  const form = forms.get(element.getAttribute("data-type") ?? "");
  return form && element.localName === form.tag ? form : null;
}

const escapeMarkup = (value: string) =>
  value
    .replace(/&/g, "&amp;")
    .replace(/"/g, "&quot;")
    .replace(/</g, "&lt;")
    .replace(/>/g, "&gt;")
    .replace(/\|/g, "&#124;")
    .replace(/\n/g, "&#10;")
    .replace(/\r/g, "&#13;");

// An own node's element as HTML on one line: a blank line would end a raw HTML block in
// Markdown, and a pipe would end a table cell.
export function ownNodeLine(element: Element): string {
  const tag = element.localName;
  const attributes = Array.from(element.attributes, (attribute) => ` ${attribute.name}="${escapeMarkup(attribute.value)}"`).join("");
  return `<${tag}${attributes}>${escapeMarkup(element.textContent ?? "")}</${tag}>`;
}

// Stands in for own nodes while a block is converted to Markdown: the converter drops elements
// without text before any added rule sees them. It works on a copy, so the line travels in an
// attribute.
const LINE_ATTRIBUTE = "data-markdown-line";

export function replaceOwnNodesForMarkdown(body: HTMLElement) {
  const found = Array.from(body.querySelectorAll("[data-type]")).filter((element) => ownNodeFormOf(element));
  for (const element of found) {
    const stand = element.ownerDocument.createElement(element.localName);
    stand.setAttribute(LINE_ATTRIBUTE, ownNodeLine(element));
    stand.textContent = "\uE000";
    element.replaceWith(stand);
  }
}

export const ownNodeMarkdownRule = {
  filter: (node: HTMLElement) => node.hasAttribute(LINE_ATTRIBUTE),
  replacement: (_content: string, node: Node) => {
    const element = node as HTMLElement;
    const line = element.getAttribute(LINE_ATTRIBUTE)!;
    // A table cell is one line of its row.
    return element.localName === "span" || element.closest("td, th") ? line : `\n\n${line}\n\n`;
  },
};

// An element the converter keeps as HTML (a table without a heading row), with its own nodes
// back in their one-line form.
export function keptHtml(element: HTMLElement): string {
  const copy = element.cloneNode(true) as HTMLElement;
  const lines: string[] = [];
  for (const stand of Array.from(copy.querySelectorAll(`[${LINE_ATTRIBUTE}]`))) {
    stand.replaceWith(`\uE001${lines.length}\uE001`);
    lines.push(stand.getAttribute(LINE_ATTRIBUTE)!);
  }
  return copy.outerHTML.replace(/\uE001(\d+)\uE001/g, (_mark, index: string) => lines[Number(index)]);
}

// Pasted HTML without the inline style of own nodes: it only draws them, is made anew, and
// read would turn into text marks on the node.
export function withoutOwnNodeStyles(html: string): string {
  if (!html.includes("data-type")) return html;
  const doc = new DOMParser().parseFromString(html, "text/html");
  const styled = Array.from(doc.body.querySelectorAll("[data-type][style]")).filter((element) => ownNodeFormOf(element));
  if (styled.length === 0) return html;
  styled.forEach((element) => element.removeAttribute("style"));
  return doc.body.innerHTML;
}

// While Markdown's HTML is sanitised, the own attributes of own nodes are kept as written: they
// are plain text to the editor, and the sanitiser would drop unknown names and values that look
// like an address scheme ("Note: see"). Their inline style only draws them and is made anew;
// read, it would turn into text marks on the node.
interface SanitiserHooks {
  addHook(entry: "beforeSanitizeAttributes" | "afterSanitizeAttributes", hook: (node: Element) => void): void;
}

export function keepOwnNodeAttributes(sanitiser: SanitiserHooks) {
  const kept = new WeakMap<Element, [string, string][]>();
  sanitiser.addHook("beforeSanitizeAttributes", (node) => {
    const form = ownNodeFormOf(node);
    if (!form) return;
    const own = Array.from(node.attributes)
      .filter((attribute) => form.attributes.has(attribute.name.toLowerCase()))
      .map((attribute): [string, string] => [attribute.name, attribute.value]);
    kept.set(node, own);
  });
  sanitiser.addHook("afterSanitizeAttributes", (node) => {
    const own = kept.get(node);
    if (!own) return;
    node.removeAttribute("style");
    for (const [name, value] of own) node.setAttribute(name, value);
  });
}
