import type { ComponentType } from "react";
import { CodeTabEditor, RichTabBridge, type EditorHandle } from "../editors";
import type { FileTab } from "../workspace";

export type { EditorHandle };

export interface TabEditorProps {
  tab: FileTab;
  active: boolean;
  // The editor registers its handle when it mounts and clears it when it goes.
  onHandle(handle: EditorHandle | null): void;
}

export type EditorKind = "rich" | "code";

export const editorKindOf = (tab: FileTab): EditorKind => (tab.kind === "code" ? "code" : "rich");

// One editor component per tab kind.
export const EDITORS: Record<EditorKind, ComponentType<TabEditorProps>> = {
  rich: RichTabBridge,
  code: CodeTabEditor,
};
