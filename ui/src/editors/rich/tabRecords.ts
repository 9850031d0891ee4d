import { useDocumentStore, type DocumentTab, type KeptTab } from "../../documents";
import { useWorkspaceStore, type FileTab } from "../../workspace";

// The ids of tabs whose file was renamed or moved, and each one's tab as it is now.
function movedTabs(before: readonly FileTab[], after: readonly FileTab[]): Map<string, FileTab> {
  const was = new Map(before.map((tab) => [tab.editorKey, tab.id]));
  const moved = new Map<string, FileTab>();
  for (const tab of after) {
    const id = was.get(tab.editorKey);
    if (id !== undefined && id !== tab.id) moved.set(id, tab);
  }
  return moved;
}

// The document records of rich tabs follow their workspace tabs: those of a renamed or moved file
// (the shown tab's, and those kept for tabs not shown, so that a tab switch keeps the values set
// for them) take its new path, and a kept record goes when its tab closes.
let following = false;

export function followWorkspaceTabs() {
  if (following) return;
  following = true;
  useWorkspaceStore.subscribe((state, previous) => {
    if (state.tabs === previous.tabs) return;
    const moved = movedTabs(previous.tabs, state.tabs);
    const { tabs, keptTabs } = useDocumentStore.getState();
    if (moved.size === 0 && keptTabs.length === 0) return;
    const follow = (record: DocumentTab): DocumentTab => {
      const tab = moved.get(record.id);
      return tab ? { ...record, id: tab.id, filePath: tab.path, title: tab.name } : record;
    };
    const open = new Set(state.tabs.map((tab) => tab.path));
    useDocumentStore.setState({
      tabs: moved.size === 0 ? tabs : tabs.map(follow),
      keptTabs: keptTabs
        .map((kept) => (moved.has(kept.record.id) ? { ...kept, record: follow(kept.record) } : kept))
        .filter((kept) => open.has(kept.record.filePath)),
    });
  });
}

export function keepRecord(record: DocumentTab, opened: Partial<DocumentTab>) {
  // A tab that closed before its editor went keeps nothing: its text would stay in memory.
  if (!useWorkspaceStore.getState().tabs.some((tab) => tab.path === record.filePath)) return;
  followWorkspaceTabs();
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
