import type { Attribute } from "@tiptap/core";
import { TableCell, TableHeader } from "@tiptap/extension-table";
import { cssAlignment } from "../../theme/cssValues";
import { drawnWith } from "./checkedStyles";

// A cell keeps the alignment of the HTML it came from (pasted, or a Markdown table's column);
// no command sets it. A document's own value is drawn only when it is an alignment.
const textAlign: Attribute = drawnWith(
  { default: null, parseHTML: (element) => cssAlignment(element.style.textAlign || element.getAttribute("data-align")) },
  "textAlign",
  cssAlignment,
  (align) => ({ style: `text-align: ${align}` }),
);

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
