import type { Node as PMNode } from "@tiptap/pm/model";
import type { Transaction } from "@tiptap/pm/state";
import { AttrStep } from "@tiptap/pm/transform";

function holds(doc: PMNode, from: number, to: number, name: string): boolean {
  let found = false;
  doc.nodesBetween(from, to, (node) => {
    if (node.type.name === name) found = true;
    return !found;
  });
  return found;
}

// Whether a change removed, added or altered a node of this type. Only the ranges the change
// replaced are looked at, so a keystroke costs next to nothing.
export function changeTouches(tr: Transaction, name: string): boolean {
  return tr.steps.some((step, index) => {
    const before = tr.docs[index];
    const after = tr.docs[index + 1] ?? tr.doc;
    if (step instanceof AttrStep) return before.nodeAt(step.pos)?.type.name === name;
    let touched = false;
    step.getMap().forEach((oldStart, oldEnd, newStart, newEnd) => {
      touched ||= holds(before, oldStart, oldEnd, name) || holds(after, newStart, newEnd, name);
    });
    return touched;
  });
}
