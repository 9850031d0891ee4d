import { Node } from "@tiptap/core";
import type { CitationAttributes } from "./citing";

declare module "@tiptap/core" {
  interface Commands<ReturnType> {
    citation: {
      insertCitation: (attributes: CitationAttributes) => ReturnType;
    };
  }
}

const STYLE = "color:var(--tv-accent,#c0865a);cursor:pointer;font-size:inherit;";
const TOOLTIP_JOIN = " — ";

const text = (value: unknown) => (value === null || value === undefined ? "" : String(value));

// The tooltip is the title and the source; the title itself travels in data-title, so copying a
// citation does not add the source to its title again. Markup without data-title gives the
// tooltip back without that ending.
function readTitle(element: HTMLElement): string {
  const own = element.getAttribute("data-title");
  if (own !== null) return own;
  const tooltip = element.getAttribute("title") ?? "";
  const ending = TOOLTIP_JOIN + (element.getAttribute("source") ?? "");
  return tooltip.endsWith(ending) ? tooltip.slice(0, -ending.length) : tooltip;
}

const textAttribute = (name: string) => ({
  default: "",
  parseHTML: (element: HTMLElement) => element.getAttribute(name) ?? "",
  rendered: false,
});

// An inline reference to a source: "(author, year)".
export const Citation = Node.create({
  name: "citation",
  group: "inline",
  inline: true,
  atom: true,

  addAttributes() {
    return {
      citeKey: textAttribute("citeKey"),
      author: textAttribute("author"),
      year: textAttribute("year"),
      title: { default: "", parseHTML: readTitle, rendered: false },
      source: textAttribute("source"),
    };
  },

  parseHTML() {
    return [{ tag: 'span[data-type="citation"]' }];
  },

  renderHTML({ node }) {
    const { citeKey, author, year, title, source } = node.attrs;
    const attributes = {
      "data-type": "citation",
      citeKey: text(citeKey),
      author: text(author),
      year: text(year),
      source: text(source),
      title: text(title) + TOOLTIP_JOIN + text(source),
      "data-title": text(title),
      style: STYLE,
    };
    return ["span", attributes, `(${text(author)}, ${text(year)})`];
  },

  addCommands() {
    return {
      insertCitation:
        (attributes) =>
        ({ commands }) =>
          commands.insertContent({ type: this.name, attrs: attributes }),
    };
  },
});
