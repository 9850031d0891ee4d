import type { JSONContent } from "@tiptap/core";
import { isPlainObject } from "../support/json";

// What a recording keeps of the editor's changes: the text they insert, and a line break for
// Enter and Shift+Enter. Deletions and formatting give nothing.

const nodesOf = (value: unknown): Record<string, unknown>[] => (Array.isArray(value) ? value.filter(isPlainObject) : []);

function insertedText(nodes: Record<string, unknown>[]): string {
  return nodes.map((node) => (node.type === "text" && typeof node.text === "string" ? node.text : insertedText(nodesOf(node.content)))).join("");
}

// The text one step (in its JSON form) adds to a recording.
export function stepFragment(step: unknown): string {
  if (!isPlainObject(step) || (step.stepType !== "replace" && step.stepType !== "replaceAround")) return "";
  const slice = isPlainObject(step.slice) ? step.slice : {};
  const nodes = nodesOf(slice.content);
  const text = insertedText(nodes);
  if (text !== "" || nodes.length === 0) return text;
  if (nodes.some((node) => node.type === "hardBreak")) return "\n";
  // Two empty blocks, open on both sides: a block split as Enter makes it.
  const open = (side: unknown) => typeof side === "number" && side > 0;
  const split = nodes.length >= 2 && nodes.every((node) => node.type !== "text") && open(slice.openStart) && open(slice.openEnd);
  return split ? "\n" : "";
}

// What replaying a text inserts: inside a code block the text as it is, elsewhere its lines
// with hard breaks between them, so a recorded Enter stays inside the paragraph.
export function macroToInsertContent(text: string, inCodeBlock: boolean): JSONContent[] | null {
  if (text === "") return null;
  if (inCodeBlock) return [{ type: "text", text }];
  return text.split("\n").flatMap((line, index): JSONContent[] => [
    ...(index > 0 ? [{ type: "hardBreak" }] : []),
    ...(line !== "" ? [{ type: "text", text: line }] : []),
  ]);
}
