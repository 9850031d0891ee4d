import { Editor } from "@tiptap/core";
import { waitFor } from "@testing-library/react";
import { beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import type { DocumentTab } from "../documents";
import { NOTE_PLACEHOLDER, richExtensions } from "../editors/rich/richExtensions";
import { useWorkspaceStore } from "../workspace";
import { exportTabToPdf } from "./exportPdf";

const tab = { id: "/ws/notes.md", title: "notes.md", docMode: "doc", pageSize: "letter", marginTop: 1, marginBottom: 1, marginLeft: 1, marginRight: 1 } as DocumentTab;

beforeAll(async () => {
  await import("../documents/pdfExport");
});

beforeEach(() => {
  useWorkspaceStore.setState(useWorkspaceStore.getInitialState(), true);
  vi.spyOn(console, "error").mockImplementation(() => undefined);
});

describe("export failures", () => {
  it("show in the error strip when there is no editor content", async () => {
    exportTabToPdf(tab, null);
    await waitFor(() => expect(useWorkspaceStore.getState().error).toBe("PDF export failed: Editor content not found"), { timeout: 20000 });
  });

  it("take the drawing copy away when the drawing fails", async () => {
    // This page has no canvas to draw on, so the renderer fails half way.
    const element = document.createElement("div");
    document.body.appendChild(element);
    const editor = new Editor({ element, extensions: richExtensions(NOTE_PLACEHOLDER), content: "<p>Text</p>" });
    try {
      exportTabToPdf(tab, editor);
      await waitFor(() => expect(useWorkspaceStore.getState().error).toMatch(/^PDF export failed: ./), { timeout: 20000 });
      expect(document.querySelectorAll(".ProseMirror")).toHaveLength(1);
    } finally {
      editor.destroy();
      element.remove();
    }
  });
});
