import { Extension } from "@tiptap/core";
import { Plugin, PluginKey } from "@tiptap/pm/state";
import { withoutOwnNodeStyles } from "./ownNodeForms";

// Copied own nodes come back as they were, without text marks made of their own style.
export const OwnNodePaste = Extension.create({
  name: "ownNodePaste",
  addProseMirrorPlugins() {
    return [new Plugin({ key: new PluginKey("ownNodePaste"), props: { transformPastedHTML: withoutOwnNodeStyles } })];
  },
});
