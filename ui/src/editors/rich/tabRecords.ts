import { useDocumentStore, type DocumentTab, type KeptTab } from "../../documents";
import { useWorkspaceStore } from "../../workspace";

// The document records of rich tabs whose editor is not shown, so that a tab switch keeps the
// values set for them. A record goes when its workspace tab closes.
let watching = false;

function watchClosing() {
  if (watching) return;
  watching = true;
  useWorkspaceStore.subscribe((state, previous) => {
    if (state.tabs === previous.tabs || useDocumentStore.getState().keptTabs.length === 0) return;
    const open = new Set(state.tabs.map((tab) => tab.path));
    useDocumentStore.setState((documents) => ({ keptTabs: documents.keptTabs.filter((kept) => open.has(kept.record.filePath)) }));
  });
}

export function keepRecord(record: DocumentTab, opened: Partial<DocumentTab>) {
  // A tab that closed before its editor went keeps nothing: its text would stay in memory.
  if (!useWorkspaceStore.getState().tabs.some((tab) => tab.path === record.filePath)) return;
  watchClosing();
  useDocumentStore.setState((state) => ({
    keptTabs: [...state.keptTabs.filter((kept) => kept.record.filePath !== record.filePath), { record, opened }],
  }));
}

const keptOf = (path: string) => useDocumentStore.getState().keptTabs.find((kept) => kept.record.filePath === path);

// The layout a path's editor had when it was last shown, if it was.
export function keptLayout(path: string): DocumentTab["docMode"] | undefined {
  return keptOf(path)?.record.docMode;
}

// The kept record of a path, which its editor takes back.
export function takeKeptRecord(path: string): KeptTab | undefined {
  const found = keptOf(path);
  if (found) useDocumentStore.setState((state) => ({ keptTabs: state.keptTabs.filter((kept) => kept !== found) }));
  return found;
}
