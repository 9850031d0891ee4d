import type { Node as PMNode } from "@tiptap/pm/model";
import { AttrStep } from "@tiptap/pm/transform";
import type { Transaction } from "@tiptap/pm/state";

const holds = (doc: PMNode, from: number, to: number, type: string) => {
  let found = false;
  if (from < to) {
    doc.nodesBetween(from, to, (node) => {
      if (node.type.name === type) found = true;
      return !found;
    });
  }
  return found;
};

// Whether a change removed, added or altered a node of this type: only the ranges each step
// replaced are looked at, before and after the step, so typing elsewhere costs next to nothing.
export function touchesNodeType(tr: Transaction, type: string): boolean {
  if (!tr.docChanged) return false;
  return tr.steps.some((step, index) => {
    const before = tr.docs[index];
    const after = tr.docs[index + 1] ?? tr.doc;
    if (step instanceof AttrStep) return before.nodeAt(step.pos)?.type.name === type;
    let found = false;
    step.getMap().forEach((oldStart, oldEnd, newStart, newEnd) => {
      found ||= holds(before, oldStart, oldEnd, type) || holds(after, newStart, newEnd, type);
    });
    return found;
  });
}
