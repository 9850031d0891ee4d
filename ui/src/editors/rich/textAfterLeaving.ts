import { nextTask } from "../../support/nextTurn";
import { holdPendingText, useWorkspaceStore, type WorkspaceState } from "../../workspace";

// A long document's blocks are converted to text ahead of its write-outs in slices this long,
// each in a turn of its own.
export const PREPARE_SLICE_MS = 5;
// Converting more than this at once would hold the window as a document is left.
const AT_ONCE_MS = 20;

// Writes the text of a document whose editor is going to its tab. The conversion of its blocks
// waits while the writer types, so a long document left soon after an edit may have seconds of it
// still to do: that goes on in slices after the editor has gone. Whatever reads the tab's text, or
// shows the tab again, takes the text at once; a tab closed or replaced meanwhile gets nothing.
export function writeTextAfterLeaving(id: string, convert: (budgetMs: number) => boolean, text: () => string): void {
  const workspace = useWorkspaceStore;
  const open = (state: WorkspaceState) => state.tabs.some((tab) => tab.id === id);
  if (!open(workspace.getState())) return;
  if (convert(AT_ONCE_MS) || workspace.getState().activeTabId === id) {
    workspace.getState().updateTabContent(id, text());
    return;
  }
  let done = false;
  const stop = () => {
    done = true;
    release();
    unsubscribe();
  };
  const write = () => {
    stop();
    workspace.getState().updateTabContent(id, text());
  };
  // Slices start in a later turn, once this has registered the writer.
  const converted = (async () => {
    do {
      await nextTask();
    } while (!done && !convert(PREPARE_SLICE_MS));
    if (!done) write();
  })();
  const release = holdPendingText(id, write, () => converted);
  // The tab's editor shows its text as it opens: it must be there before that.
  const unsubscribe = workspace.subscribe((state) => {
    if (!open(state)) stop();
    else if (state.activeTabId === id) write();
  });
}
