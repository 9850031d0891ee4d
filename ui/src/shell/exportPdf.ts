import type { Editor } from "@tiptap/core";
import { useDocumentStore, type DocumentTab } from "../documents";
import { messageOf, useWorkspaceStore } from "../workspace";

// Exports the rich tab on screen; the writer and the renderer load on first use. The editor's own
// element is drawn: hidden code editors are editable elements too.
export function exportTabToPdf(entry: DocumentTab, editor: Editor | null): void {
  import("../documents/pdfExport")
    .then(({ exportToPDF }) => exportToPDF(entry, editor?.view.dom ?? null, useDocumentStore.getState().settings))
    .catch((error: unknown) => {
      console.error("PDF export failed:", error);
      useWorkspaceStore.getState().setError(messageOf(error));
    });
}
