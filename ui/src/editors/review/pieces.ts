import type { Mark, Node as PMNode } from "@tiptap/pm/model";

export interface MarkedPiece {
  mark: Mark;
  text: string;
  from: number;
  to: number;
}

// The text pieces that carry a mark named `markName` whose `idKey` attribute is set (or equals
// `id` when given), in document order.
export function markedPieces(doc: PMNode, markName: string, idKey: string, id?: string): MarkedPiece[] {
  const pieces: MarkedPiece[] = [];
  doc.descendants((node, pos) => {
    if (!node.isText) return;
    const mark = node.marks.find((candidate) => candidate.type.name === markName);
    const value = mark?.attrs[idKey];
    if (mark && typeof value === "string" && (id === undefined || value === id)) {
      pieces.push({ mark, text: node.text ?? "", from: pos, to: pos + node.nodeSize });
    }
  });
  return pieces;
}
