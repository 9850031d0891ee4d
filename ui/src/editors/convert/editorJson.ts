import type { JSONContent } from "@tiptap/core";
import type { Node as PMNode, Schema } from "@tiptap/pm/model";
import { isPlainObject } from "../../support/json";

// An editor document read from a file's JSON. A node or mark this editor does not know (written
// by a later version, or by another program) cannot be shown, and writing the document back
// would lose it: such a document is shown without it and held read-only. Empty text nodes are no
// content and are only left out.

export interface ReadDocument {
  doc: PMNode | null;
  // The node and mark types left out, in document order.
  unknown: string[];
}


function knownContent(value: unknown, schema: Schema, unknown: Set<string>): JSONContent | null {
  if (!isPlainObject(value)) return value as JSONContent;
  const type = value.type;
  if (typeof type === "string" && !schema.nodes[type]) {
    unknown.add(type);
    return null;
  }
  if (type === "text" && (typeof value.text !== "string" || value.text === "")) return null;
  const kept: Record<string, unknown> = { ...value };
  if (Array.isArray(value.marks)) {
    kept.marks = value.marks.filter((mark) => {
      const name = isPlainObject(mark) ? mark.type : undefined;
      if (typeof name !== "string" || schema.marks[name]) return true;
      unknown.add(name);
      return false;
    });
  }
  if (Array.isArray(value.content)) {
    kept.content = value.content.map((child) => knownContent(child, schema, unknown)).filter((child) => child !== null);
  }
  return kept as JSONContent;
}

// The document, or null when what is left is still no valid document of this editor.
export function readEditorJson(value: JSONContent, schema: Schema): ReadDocument {
  const unknown = new Set<string>();
  try {
    const doc = schema.nodeFromJSON(knownContent(value, schema, unknown));
    doc.check();
    return { doc, unknown: [...unknown] };
  } catch {
    return { doc: null, unknown: [...unknown] };
  }
}

// Why a document is held read-only, for the error strip.
export function heldReason({ doc, unknown }: ReadDocument): string | null {
  if (doc === null) return "its content is not a document this editor can show, so it is shown as text, read-only; the file is left as it is.";
  if (unknown.length === 0) return null;
  const named = unknown.length > 3 ? [...unknown.slice(0, 3), "…"] : unknown;
  return `it holds content this editor cannot show (${named.join(", ")}), so it is open read-only; the file is left as it is.`;
}
