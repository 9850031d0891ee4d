import { Callout } from "./callout";
import { Columns } from "./columns";
import { Equation } from "./equation";
import { Footnote } from "./footnote";
import { MergeField } from "./mergeField";
import { OwnNodePaste } from "./ownNodePaste";
import { SmartChip } from "./smartChip";
import { TableOfContents } from "./tableOfContents";
import { Toggle } from "./toggle";

// The text and layout blocks, in the editor's order, which puts the review marks between them.
export const blocksBeforeReview = [Equation, Columns, Callout, Toggle, SmartChip, MergeField];
export const blocksAfterReview = [Footnote, TableOfContents, OwnNodePaste];
