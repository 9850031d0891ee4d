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

// A workspace tab's rich editor, as the shell shows it.
export function RichTab({ id }: { id: string }) {
  const tab = useWorkspaceStore((state) => state.tabs.find((candidate) => candidate.id === id));
  return tab ? <RichTabBridge tab={tab} onHandle={(next) => (shown.handle = next)} /> : null;
}
