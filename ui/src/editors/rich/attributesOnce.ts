import { Extension } from "@tiptap/core";

// The library works the extensions' attributes out anew, from every extension, for each node view
// it readies (dozens here): 10-20 ms of making every rich editor. They stay the same for an
// editor's life, so its extension manager keeps the first answer; the views are readied after this.
export const AttributesOnce = Extension.create({
  name: "attributesOnce",
  onBeforeCreate() {
    const manager = this.editor.extensionManager;
    Object.defineProperty(manager, "attributes", { value: manager.attributes });
  },
});
