import { useRef } from "react";
import type { EditorHandle } from "../editors/editorHandle";
import { RichTabBridge } from "../editors/rich/RichTabBridge";
import { useWorkspaceStore } from "../workspace";

// jsdom has no layout: document layout's fitting sees no size changes.
globalThis.ResizeObserver ??= class {
  observe() {}
  unobserve() {}
  disconnect() {}
};

// The handle of the rich tab shown last; null once its editor is gone.
export const shown: { handle: EditorHandle | null } = { handle: null };

// A workspace tab's rich editor, as the shell shows it: found by its id, and once shown by its
// editor's key, which stays when the file is renamed or moved.
export function RichTab({ id }: { id: string }) {
  const shownKey = useRef<string | null>(null);
  const tab = useWorkspaceStore((state) => state.tabs.find((candidate) => candidate.id === id || candidate.editorKey === shownKey.current));
  shownKey.current = tab?.editorKey ?? null;
  return tab ? <RichTabBridge tab={tab} onHandle={(next) => (shown.handle = next)} /> : null;
}
