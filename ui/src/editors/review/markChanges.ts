import type { Node as PMNode } from "@tiptap/pm/model";
import type { Transaction } from "@tiptap/pm/state";
import { AddMarkStep, RemoveMarkStep } from "@tiptap/pm/transform";
import { eachNodeIn, replacedRanges } from "../blocks/changedNodes";
import { BlockMarksStep } from "../rich/marksInBlocks";

// Whether a transaction puts on or takes off a mark named `markName`, or inserts or removes text
// that carries it. Only the ranges its steps touch are looked at, in one walk a step, so a
// keystroke costs next to nothing whatever the document's length, and a change of thousands of
// blocks one walk.
export function changesMark(transaction: Transaction, markName: string): boolean {
  const type = transaction.doc.type.schema.marks[markName];
  if (!type) return false;
  return transaction.steps.some((step, index) => {
    if (step instanceof AddMarkStep || step instanceof RemoveMarkStep) return step.mark.type === type;
    if (step instanceof BlockMarksStep) return step.steps.some((part) => part.mark.type === type);
    const before = transaction.docs[index];
    const after = transaction.docs[index + 1] ?? transaction.doc;
    const ranges = replacedRanges(step);
    let touched = false;
    const carries = (node: PMNode) => void (touched ||= type.isInSet(node.marks) !== undefined);
    eachNodeIn(before, ranges.before, carries);
    eachNodeIn(after, ranges.after, carries);
    return touched;
  });
}
