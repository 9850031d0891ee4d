import type { Node as PMNode } from "@tiptap/pm/model";
import { AttrStep } from "@tiptap/pm/transform";
import type { Transaction } from "@tiptap/pm/state";

// The types of the nodes a change removed, added or altered: only the ranges each step replaced
// are looked at, before and after the step, so typing elsewhere costs next to nothing. Found in
// one pass for all the plugins that ask about the same change: a long document's opening
// replaces the whole document, and a pass over it for each of them added up.
const touched = new WeakMap<Transaction, { steps: number; types: Set<string> }>();

function typesTouched(tr: Transaction): Set<string> {
  const known = touched.get(tr);
  if (known?.steps === tr.steps.length) return known.types;
  const types = new Set<string>();
  const collect = (doc: PMNode, from: number, to: number) => {
    if (from < to) doc.nodesBetween(from, to, (node) => void types.add(node.type.name));
  };
  tr.steps.forEach((step, index) => {
    const before = tr.docs[index];
    const after = tr.docs[index + 1] ?? tr.doc;
    if (step instanceof AttrStep) {
      const node = before.nodeAt(step.pos);
      if (node) types.add(node.type.name);
      return;
    }
    step.getMap().forEach((oldStart, oldEnd, newStart, newEnd) => {
      collect(before, oldStart, oldEnd);
      collect(after, newStart, newEnd);
    });
  });
  touched.set(tr, { steps: tr.steps.length, types });
  return types;
}

// Whether a change removed, added or altered a node of this type.
export const touchesNodeType = (tr: Transaction, type: string): boolean => tr.docChanged && typesTouched(tr).has(type);
