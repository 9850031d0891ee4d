import type { Node as PMNode } from "@tiptap/pm/model";
import { AttrStep, type Step } from "@tiptap/pm/transform";
import type { Transaction } from "@tiptap/pm/state";

// The types of the nodes a change removed, added or altered: only the ranges each step replaced
// are looked at, before and after the step, so typing elsewhere costs next to nothing. Found in
// one pass for all the plugins that ask about the same change: a long document's opening
// replaces the whole document, and a pass over it for each of them added up.
const touched = new WeakMap<Transaction, { steps: number; types: Set<string> }>();

type Range = [from: number, to: number];

// The ranges a step replaced, in the document before it and in the one after it, none empty.
export function replacedRanges(step: Step): { before: Range[]; after: Range[] } {
  const before: Range[] = [];
  const after: Range[] = [];
  step.getMap().forEach((oldStart, oldEnd, newStart, newEnd) => {
    if (oldStart < oldEnd) before.push([oldStart, oldEnd]);
    if (newStart < newEnd) after.push([newStart, newEnd]);
  });
  return { before, after };
}

// Calls `f` with each node that overlaps any of `ranges` (in order, apart, none empty), in one
// walk: a step that changes thousands of blocks has as many ranges, and a walk for each went over
// all the blocks before it again.
export function eachNodeIn(doc: PMNode, ranges: readonly Range[], f: (node: PMNode) => void) {
  if (ranges.length === 0) return;
  let next = 0;
  doc.nodesBetween(ranges[0][0], ranges[ranges.length - 1][1], (node, pos) => {
    while (next < ranges.length && ranges[next][1] <= pos) next++;
    if (next === ranges.length || ranges[next][0] >= pos + node.nodeSize) return false;
    f(node);
  });
}

function typesTouched(tr: Transaction): Set<string> {
  const known = touched.get(tr);
  if (known?.steps === tr.steps.length) return known.types;
  const types = new Set<string>();
  tr.steps.forEach((step, index) => {
    const before = tr.docs[index];
    const after = tr.docs[index + 1] ?? tr.doc;
    if (step instanceof AttrStep) {
      const node = before.nodeAt(step.pos);
      if (node) types.add(node.type.name);
      return;
    }
    const ranges = replacedRanges(step);
    const add = (node: PMNode) => void types.add(node.type.name);
    eachNodeIn(before, ranges.before, add);
    eachNodeIn(after, ranges.after, add);
  });
  touched.set(tr, { steps: tr.steps.length, types });
  return types;
}

// Whether a change removed, added or altered a node of this type.
export const touchesNodeType = (tr: Transaction, type: string): boolean => tr.docChanged && typesTouched(tr).has(type);
