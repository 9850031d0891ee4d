import type { AnyExtension } from "@tiptap/core";
import Image from "@tiptap/extension-image";
import { TaskItem, TaskList } from "@tiptap/extension-list";
import { TableRow } from "@tiptap/extension-table";
import { TextStyle } from "@tiptap/extension-text-style";
import Typography from "@tiptap/extension-typography";
import { Placeholder } from "@tiptap/extensions";
import StarterKit from "@tiptap/starter-kit";
import { PageBreak } from "../../layout/pageBreak";
import { Autocorrect } from "../writing/autocorrect";
import { blocksBeforeReview, blocksAfterReview } from "../blocks";
import { mediaBlocks } from "../blocks/mediaBlocks";
import { Bibliography } from "../references/bibliographyNode";
import { Citation } from "../references/citationNode";
import { reviewMarks } from "../review/marks";
import { Suggesting } from "../review/suggesting";
import { CheckedColor, CheckedFontFamily, CheckedFontSize, CheckedHighlight, CheckedTextAlign } from "./checkedStyles";
import { LineEnds } from "./lineEnds";
import { LinkMark, ListsTypeNoAddress } from "./linkMark";
import { LongParagraphKeys } from "./longParagraphKeys";
import { AlignedTableCell, AlignedTableHeader } from "./tableCells";
import { CheckedTable } from "./tableFixing";
import { AttributesOnce } from "./attributesOnce";
import { OpeningGuard } from "./openingGuard";
import { PastedMarks } from "./pastedMarks";
import { ChangesInPieces } from "./changeInPieces";
import { MarksInRuns } from "./marksInRuns";
import { BlockMarkup } from "./blockMarkup";
import { CommentKey } from "../toolbar/commentKey";

export const NOTE_PLACEHOLDER = "Start writing your note...";
export const DOCUMENT_PLACEHOLDER = "Start writing your document...";

// The rich editor's schema and editing aids, in their order.
export function richExtensions(placeholder: string): AnyExtension[] {
  return [
    Autocorrect,
    LongParagraphKeys,
    StarterKit.configure({ link: false }),
    LinkMark,
    PastedMarks,
    ChangesInPieces,
    MarksInRuns,
    BlockMarkup,
    ListsTypeNoAddress,
    TextStyle,
    CheckedColor,
    CheckedFontFamily,
    CheckedTextAlign.configure({ types: ["heading", "paragraph"] }),
    CheckedHighlight.configure({ multicolor: true }),
    Placeholder.configure({ placeholder }),
    Typography,
    TaskList,
    TaskItem.configure({ nested: true }),
    CheckedFontSize,
    PageBreak,
    ...blocksBeforeReview,
    ...reviewMarks,
    Suggesting,
    ...blocksAfterReview,
    Citation,
    Bibliography,
    ...mediaBlocks,
    CheckedTable.configure({ resizable: true }),
    TableRow,
    AlignedTableHeader,
    AlignedTableCell,
    Image.configure({ inline: false, allowBase64: true }),
    CommentKey,
    AttributesOnce,
    OpeningGuard,
    LineEnds,
  ];
}
