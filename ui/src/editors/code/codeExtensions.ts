import type { AnyExtension, JSONContent } from "@tiptap/core";
import CodeBlock from "@tiptap/extension-code-block";
import Document from "@tiptap/extension-document";
import { Placeholder } from "@tiptap/extensions";
import StarterKit from "@tiptap/starter-kit";
import { CodeBlockView } from "./CodeBlockView";

export const CODE_PLACEHOLDER = "Code lives here.";

// A code tab's document is one code block, shown by its own line-based view.
export function codeExtensions(): AnyExtension[] {
  return [
    StarterKit.configure({ codeBlock: false, link: false, underline: false, document: false }),
    Document.extend({ content: "codeBlock" }),
    CodeBlock.extend({
      addNodeView: () => ({ node, editor, getPos }) => new CodeBlockView(node, editor, getPos),
    }).configure({
      defaultLanguage: "plaintext",
      exitOnTripleEnter: false,
      exitOnArrowDown: false,
      enableTabIndentation: false,
      HTMLAttributes: { class: "workspace-code-node" },
    }),
    Placeholder.configure({ placeholder: CODE_PLACEHOLDER }),
  ];
}

// Line breaks inside the block are line feeds; the tab's own line ending comes back on save.
export const toBlockText = (text: string) => text.replace(/\r\n?/g, "\n");

export const codeDocument = (text: string, language: string): JSONContent => {
  const blockText = toBlockText(text);
  return {
    type: "doc",
    content: [{ type: "codeBlock", attrs: { language }, content: blockText === "" ? [] : [{ type: "text", text: blockText }] }],
  };
};

