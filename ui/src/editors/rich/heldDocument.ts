import type { Editor } from "@tiptap/core";
import { pathBaseName, useWorkspaceStore } from "../../workspace";
import type { ContentCodec } from "../convert/contentFormat";

// A document the editor could not take whole is shown read-only, and the error strip says why;
// its codec writes it back as it was read. A later text that reads whole makes it editable again.
export function holdIfIncomplete(editor: Editor, codec: ContentCodec, path: string) {
  editor.setEditable(codec.held === null, false);
  if (codec.held !== null) useWorkspaceStore.getState().setError(`${pathBaseName(path)}: ${codec.held}`);
}
