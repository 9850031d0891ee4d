import type { DocumentTab } from "../documents";
import { useWorkspaceStore } from "../workspace";

// The document record of each rich tab whose editor is not shown, by path, so that a tab switch
// keeps the values set for it. A record goes when its workspace tab closes.
const kept = new Map<string, DocumentTab>();
let watching = false;

function watchClosing() {
  if (watching) return;
  watching = true;
  useWorkspaceStore.subscribe((state, previous) => {
    if (state.tabs === previous.tabs || kept.size === 0) return;
    const open = new Set(state.tabs.map((tab) => tab.path));
    for (const path of kept.keys()) if (!open.has(path)) kept.delete(path);
  });
}

export function keepRecord(record: DocumentTab) {
  watchClosing();
  kept.set(record.filePath, record);
}

export const keptRecord = (path: string): DocumentTab | undefined => kept.get(path);
