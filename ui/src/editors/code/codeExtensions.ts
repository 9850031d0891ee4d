import type { AnyExtension, JSONContent } from "@tiptap/core";
import CodeBlockLowlight from "@tiptap/extension-code-block-lowlight";
import Document from "@tiptap/extension-document";
import Link from "@tiptap/extension-link";
import Underline from "@tiptap/extension-underline";
import { Placeholder } from "@tiptap/extensions";
import { ReactNodeViewRenderer } from "@tiptap/react";
import StarterKit from "@tiptap/starter-kit";
import { common, createLowlight } from "lowlight";
import { CodeBlockView } from "./CodeBlockView";
import { isAllowedLink } from "../linkGuard";

export const CODE_PLACEHOLDER = "Code lives here.";

const lowlight = createLowlight(common);

// A code tab's document is one highlighted code block.
export function codeExtensions(): AnyExtension[] {
  return [
    StarterKit.configure({ codeBlock: false, link: false, underline: false, document: false }),
    Document.extend({ content: "codeBlock" }),
    CodeBlockLowlight.extend({
      addNodeView: () => ReactNodeViewRenderer(CodeBlockView),
    }).configure({
      lowlight,
      defaultLanguage: "plaintext",
      exitOnTripleEnter: false,
      exitOnArrowDown: false,
      enableTabIndentation: false,
      HTMLAttributes: { class: "workspace-code-node" },
    }),
    Underline,
    Link.configure({ autolink: true, openOnClick: false, isAllowedUri: (url) => isAllowedLink(url) }),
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

