import type { Node as PMNode } from "@tiptap/pm/model";

// Blocks that hold any number of children of one kind: a list's items, a table's rows.
export const isList = (node: PMNode) => node.type.isInGroup("list");
export const isTable = (node: PMNode) => node.type.spec.tableRole === "table";
