// The elements, and their attributes, that the converter itself makes of Markdown text without
// raw markup. HTML holding only these needs none of the sanitiser's checks on elements: none of
// them is a form, a foreign or literal-text element, or one of the program's own nodes, so only
// their attribute values can be unsafe.
const CONVERTER_MARKUP = new Map<string, ReadonlySet<string>>(
  Object.entries({
    body: [],
    p: [],
    h1: [],
    h2: [],
    h3: [],
    h4: [],
    h5: [],
    h6: [],
    blockquote: [],
    ul: [],
    ol: ["start"],
    li: [],
    input: ["type", "checked", "disabled"],
    pre: [],
    code: ["class"],
    em: [],
    strong: [],
    del: [],
    br: [],
    hr: [],
    a: ["href", "title"],
    img: ["src", "alt", "title"],
    table: [],
    thead: [],
    tbody: [],
    tr: [],
    th: ["align"],
    td: ["align"],
  }).map(([tag, names]) => [tag, new Set(names)]),
);

export type AttributeCheck = (tag: string, name: string, value: string) => boolean;

// The body of `html` parsed as the sanitiser parses it, with each attribute value trimmed as the
// sanitiser writes it back, when all it holds is the converter's own markup and every attribute
// passes `isValid`; null otherwise, and the whole sanitiser must run.
export function converterMarkupBody(html: string, isValid: AttributeCheck): HTMLElement | null {
  // The sanitiser keeps white space before the first tag, which the parser drops.
  if (!html.startsWith("<")) return null;
  const body = new DOMParser().parseFromString(html, "text/html").body;
  // Text needs no check; any other node than an element (a comment) is not the converter's.
  const walker = body.ownerDocument.createTreeWalker(body, NodeFilter.SHOW_ALL & ~NodeFilter.SHOW_TEXT);
  for (let node: Node | null = body; node; node = walker.nextNode()) {
    if (!(node instanceof HTMLElement)) return null;
    const names = CONVERTER_MARKUP.get(node.localName);
    if (!names) return null;
    for (const attribute of Array.from(node.attributes)) {
      if (!names.has(attribute.name)) return null;
      const value = attribute.value.trim();
      if (!isValid(node.localName, attribute.name, value)) return null;
      if (value !== attribute.value) attribute.value = value;
    }
  }
  return body;
}
