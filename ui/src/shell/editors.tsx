import type { ComponentType } from "react";
import type { FileTab } from "../workspace";

// What each editor lends the shell for its tab.
export interface EditorHandle {
  getEditor(): unknown;
  focus(): void;
  undo(): void;
  redo(): void;
  setCaret(position: number): void;
}

export interface TabEditorProps {
  tab: FileTab;
  active: boolean;
  // The editor registers its handle when it mounts and clears it when it goes.
  onHandle(handle: EditorHandle | null): void;
}

export type EditorKind = "rich" | "code";

export const editorKindOf = (tab: FileTab): EditorKind => (tab.kind === "code" ? "code" : "rich");

// Shows a tab's text read-only, for tabs whose editor is not part of the page.
function TextView({ tab }: TabEditorProps) {
  return (
    <pre className="m-0 h-full select-text overflow-auto whitespace-pre-wrap break-words bg-tv-canvas px-10 py-8 font-mono text-[13px] leading-relaxed text-tv-text-secondary">
      {tab.content}
    </pre>
  );
}

// One editor component per tab kind.
export const EDITORS: Record<EditorKind, ComponentType<TabEditorProps>> = {
  rich: TextView,
  code: TextView,
};
