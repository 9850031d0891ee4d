import type { Transaction } from "@tiptap/pm/state";
import { AddMarkStep, RemoveMarkStep } from "@tiptap/pm/transform";
import { BlockMarkupStep } from "../rich/blockMarkup";
import { BlockMarksStep } from "../rich/marksInBlocks";

// Whether a transaction puts on or takes off a mark named `markName`, or inserts or removes text
// that carries it. Only the ranges its steps touch are looked at, so a keystroke costs next to
// nothing whatever the document's length.
export function changesMark(transaction: Transaction, markName: string): boolean {
  const type = transaction.doc.type.schema.marks[markName];
  if (!type) return false;
  return transaction.steps.some((step, index) => {
    if (step instanceof AddMarkStep || step instanceof RemoveMarkStep) return step.mark.type === type;
    if (step instanceof BlockMarksStep) return step.steps.some((part) => part.mark.type === type);
    // A block's new type or attributes leave its text and marks as they were.
    if (step instanceof BlockMarkupStep) return false;
    const before = transaction.docs[index];
    const after = transaction.docs[index + 1] ?? transaction.doc;
    let touched = false;
    step.getMap().forEach((oldStart, oldEnd, newStart, newEnd) => {
      touched ||= (oldStart < oldEnd && before.rangeHasMark(oldStart, oldEnd, type)) || (newStart < newEnd && after.rangeHasMark(newStart, newEnd, type));
    });
    return touched;
  });
}
