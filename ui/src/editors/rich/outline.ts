import type { Node as PMNode } from "@tiptap/pm/model";
import type { OutlineItem } from "../../workspace";

export function extractOutline(doc: PMNode): OutlineItem[] {
  const items: OutlineItem[] = [];
  doc.descendants((node, position) => {
    if (node.type.name !== "heading") return true;
    const level = typeof node.attrs.level === "number" ? node.attrs.level : 1;
    items.push({ id: `${position}-${level}`, level, position, text: node.textContent || "Untitled" });
    return false;
  });
  return items;
}
