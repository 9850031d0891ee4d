import { Fragment, type Node as PMNode } from "@tiptap/pm/model";

// The pagination pass may cut a paragraph at a page's end. Both halves stay in the editor's
// document; the places of the cuts are kept beside it (positions between two top-level
// blocks), and everything that leaves the editor sees the halves joined again, so viewing
// pages never changes a file.

const joinable = (doc: PMNode, boundary: number) => {
  if (boundary <= 0 || boundary >= doc.content.size) return false;
  const $boundary = doc.resolve(boundary);
  const before = $boundary.nodeBefore;
  const after = $boundary.nodeAfter;
  return $boundary.depth === 0 && !!before?.isTextblock && before.type === after?.type;
};

export const validCuts = (doc: PMNode, cuts: readonly number[]) => cuts.filter((cut) => joinable(doc, cut));

// The document with every cut paragraph whole again (the same node when nothing was cut).
export function joinSplitHalves(doc: PMNode, cuts: readonly number[]): PMNode {
  const wanted = new Set(validCuts(doc, cuts));
  if (wanted.size === 0) return doc;
  const out: PMNode[] = [];
  doc.forEach((child, offset) => {
    const previous = out[out.length - 1];
    if (wanted.has(offset) && previous) out[out.length - 1] = previous.copy(previous.content.append(child.content));
    else out.push(child);
  });
  return doc.copy(Fragment.from(out));
}
