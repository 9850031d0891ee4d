import type { Attribute } from "@tiptap/core";
import { TableCell, TableHeader } from "@tiptap/extension-table";

const CELL_ALIGNMENTS = ["left", "center", "right", "justify"];

// A cell keeps the alignment of the HTML it came from (pasted, or a Markdown table's column);
// no command sets it.
const textAlign: Attribute = {
  default: null,
  parseHTML: (element) => {
    const value = element.style.textAlign || element.getAttribute("data-align");
    return value && CELL_ALIGNMENTS.includes(value) ? value : null;
  },
  renderHTML: (attributes) => (attributes.textAlign ? { style: `text-align: ${attributes.textAlign}` } : {}),
};

export const AlignedTableCell = TableCell.extend({
  addAttributes() {
    return { ...this.parent?.(), textAlign };
  },
});

export const AlignedTableHeader = TableHeader.extend({
  addAttributes() {
    return { ...this.parent?.(), textAlign };
  },
});
