// The elements, and their attributes, that the converter itself makes of Markdown text without
// raw markup. HTML holding only these needs none of the sanitiser's checks on elements: none of
// them is a form, a foreign or literal-text element, or one of the program's own nodes, so only
// their attribute values can be unsafe.
const CONVERTER_MARKUP = new Map<string, ReadonlySet<string>>(
  Object.entries({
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

// Only these carry attributes, so only these are looked at one by one. Any other element with
// an attribute came of a start tag with something after its name (white space or a slash), and
// HTML without such a tag has none; that is looked for in the text, as the page's own walk over
// every element cost more than the parsing.
const CARRIERS = [...CONVERTER_MARKUP].filter(([, names]) => names.size > 0).map(([tag]) => tag);
const OTHER_TAG_WITH_MORE = new RegExp(`<(?!(?:${CARRIERS.join("|")})[\\s/])[a-z][^\\s/>]*[\\s/]`, "i");
const NOT_CONVERTER_MARKUP = `:not(${[...CONVERTER_MARKUP.keys()].join(", ")})`;

export type AttributeCheck = (tag: string, name: string, value: string) => boolean;

// The body of `html` parsed as the sanitiser parses it, with each attribute value trimmed as the
// sanitiser writes it back, when all it holds is the converter's own markup and every attribute
// passes `isValid`; null otherwise, and the whole sanitiser must run.
export function converterMarkupBody(html: string, isValid: AttributeCheck): HTMLElement | null {
  // The sanitiser keeps white space before the first tag, which the parser drops.
  if (!html.startsWith("<") || OTHER_TAG_WITH_MORE.test(html)) return null;
  const body = new DOMParser().parseFromString(html, "text/html").body;
  // Text needs no check; any other node than an element (a comment) is not the converter's, nor
  // is any other element, a foreign one (drawing, formula) among them.
  const others = body.ownerDocument.createTreeWalker(body, NodeFilter.SHOW_ALL & ~(NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT));
  if (others.nextNode() || body.querySelector(NOT_CONVERTER_MARKUP)) return null;
  // By name and value: making an attribute node of each cost more than the checks themselves.
  for (const element of body.querySelectorAll(CARRIERS.join(", "))) {
    const names = CONVERTER_MARKUP.get(element.localName)!;
    for (const name of element.getAttributeNames()) {
      if (!names.has(name)) return null;
      const written = element.getAttribute(name)!;
      const value = written.trim();
      if (!isValid(element.localName, name, value)) return null;
      if (value !== written) element.setAttribute(name, value);
    }
  }
  return body;
}
