import type { Node as PMNode } from "@tiptap/pm/model";
import { attrText, ownNode } from "../blocks/ownNode";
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

const tooltip = (node: PMNode) => attrText(node.attrs.title) + TOOLTIP_JOIN + attrText(node.attrs.source);

// The tooltip is the title and the source; the title itself travels in data-title, so copying a
// citation does not add the source to its title again. Markup without data-title gives the
// tooltip back without that ending.
function readTitle(element: HTMLElement): string {
  const own = element.getAttribute("data-title");
  if (own !== null) return own;
  const title = element.getAttribute("title") ?? "";
  const ending = TOOLTIP_JOIN + (element.getAttribute("source") ?? "");
  return title.endsWith(ending) ? title.slice(0, -ending.length) : title;
}

// An inline reference to a source: "(author, year)".
export const Citation = ownNode(
  {
    name: "citation",
    dataType: "citation",
    inline: true,
    attributes: {
      citeKey: { default: "" },
      author: { default: "" },
      year: { default: "" },
      title: { default: "", parseHTML: readTitle, renderHTML: (attributes) => ({ "data-title": attrText(attributes.title) }) },
      source: { default: "" },
    },
    htmlAttributes: ["data-title"],
    renderExtras: (node) => ({
      attributes: { title: tooltip(node), style: STYLE },
      text: `(${attrText(node.attrs.author)}, ${attrText(node.attrs.year)})`,
    }),
  },
  {
    // Read before the text-style mark, which would take the form's inline style as a colour
    // and size of its own.
    parseHTML() {
      return [{ tag: 'span[data-type="citation"]', priority: 60 }];
    },

    addCommands() {
      return {
        insertCitation:
          (attributes) =>
          ({ commands }) =>
            commands.insertContent({ type: this.name, attrs: attributes }),
      };
    },
  },
);
