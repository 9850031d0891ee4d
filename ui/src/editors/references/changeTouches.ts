import type { Node as PMNode } from "@tiptap/pm/model";
import type { Transaction } from "@tiptap/pm/state";
import { AttrStep } from "@tiptap/pm/transform";

function holds(doc: PMNode, from: number, to: number, names: ReadonlySet<string>): boolean {
  let found = false;
  doc.nodesBetween(from, to, (node) => {
    if (names.has(node.type.name)) found = true;
    return !found;
  });
  return found;
}

// Whether a change removed, added or altered a node of one of these types. Only the ranges the
// change replaced are looked at, so a keystroke costs next to nothing.
export function changeTouches(tr: Transaction, names: ReadonlySet<string>): boolean {
  return tr.steps.some((step, index) => {
    const before = tr.docs[index];
    const after = tr.docs[index + 1] ?? tr.doc;
    if (step instanceof AttrStep) return names.has(before.nodeAt(step.pos)?.type.name ?? "");
    let touched = false;
    step.getMap().forEach((oldStart, oldEnd, newStart, newEnd) => {
      touched ||= holds(before, oldStart, oldEnd, names) || holds(after, newStart, newEnd, names);
    });
    return touched;
  });
}
