import type { Node as PMNode } from "@tiptap/pm/model";
import { ChildBlocks } from "./convertedChildren";
import { blockToMarkdown, joinEdges } from "./markdown";

// The converter writes a quote as its blocks joined as blocks are (`joinEdges`), without the line
// feeds at the edges, with "> " before every line; a quote without text is a blank block instead.
// Nothing else of the quote reaches a block's text, so a long quote, one block however long, is
// converted block by block, each alone at the top, and an edit converts again only the blocks it
// changed.

export class QuoteMarkdown {
  private blocks: ChildBlocks;

  // `element`: a node's HTML element, as the editor writes it.
  constructor(private readonly element: (node: PMNode) => Element) {
    this.blocks = new ChildBlocks(element);
  }

  // The quote's Markdown as converting it whole gives it; null once the time `end` (of
  // `performance.now()`) has passed with blocks left to convert, which a later call goes on with.
  markdown(quote: PMNode, end = Infinity): string | null {
    const pieces = this.blocks.markdown(quote, end);
    if (pieces === null) return null;
    const content = joinEdges(pieces);
    // Blocks that write nothing may make a blank quote or not: only the whole quote tells.
    return content === "" ? blockToMarkdown(this.element(quote)) : `\n\n${content.replace(/^/gm, "> ")}\n\n`;
  }
}
