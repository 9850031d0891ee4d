import { getText, getTextSerializersFromSchema } from "@tiptap/core";
import type { Node as PMNode, Schema } from "@tiptap/pm/model";

// Plain text in the editor, character for character: paragraphs are the pieces between two line
// breaks, each further line break a hard break, and spaces, tabs and blank lines stay as they
// are, so that the text written back is the text read plus the edit.

const LINE_BREAK = /\r\n|\n|\r/;

export function plainTextDocument(text: string, schema: Schema): { doc: PMNode; lineBreak: string } {
  const lineBreak = LINE_BREAK.exec(text)?.[0] ?? "\n";
  const { paragraph, hardBreak } = schema.nodes;
  const paragraphs = text
    .split(new RegExp(LINE_BREAK.source, "g"))
    .join("\n")
    .split("\n\n")
    .map((piece) => {
      const inline: PMNode[] = [];
      piece.split("\n").forEach((line, index) => {
        if (index > 0) inline.push(hardBreak.create());
        if (line !== "") inline.push(schema.text(line));
      });
      return paragraph.create(null, inline);
    });
  return { doc: schema.topNodeType.create(null, paragraphs), lineBreak };
}

// A text's line breaks are written as the one it was read with (the first it holds).
export function plainTextOf(doc: PMNode, lineBreak: string): string {
  const text = getText(doc, { blockSeparator: "\n\n", textSerializers: getTextSerializersFromSchema(doc.type.schema) });
  return lineBreak === "\n" ? text : text.replace(/\n/g, lineBreak);
}
