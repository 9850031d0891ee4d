import type { Node as PMNode } from "@tiptap/pm/model";

// Blocks that hold any number of children: a list's items, a table's rows, a quote's blocks.
export const isList = (node: PMNode) => node.type.isInGroup("list");
export const isTable = (node: PMNode) => node.type.spec.tableRole === "table";
export const isQuote = (node: PMNode) => node.type.name === "blockquote";
