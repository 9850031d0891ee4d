import { useEffect } from "react";
import { useDocumentStore } from "../documents";
import { useMacroStore } from "../macros";
import { useWorkspaceStore } from "../workspace";
import { editorKindOf, type EditorHandle } from "./editors";
import { openFindInFiles } from "./findInFiles";

export interface ShortcutContext {
  handles: ReadonlyMap<string, EditorHandle>;
  // True while something the shell shows above the page (menu, dialogs, panels) is open;
  // Escape then closes that first.
  overlayOpen(): boolean;
  saveActiveTab(): void;
}

// The shell's keyboard shortcuts; Ctrl and Command count alike.
export function handleShortcut(event: KeyboardEvent, context: ShortcutContext): void {
  const workspace = useWorkspaceStore.getState();
  const tab = workspace.tabs.find((open) => open.id === workspace.activeTabId);
  const kind = tab ? editorKindOf(tab) : null;
  const handle = tab ? context.handles.get(tab.id) : undefined;
  const key = event.key.toLowerCase();
  const handled = () => event.preventDefault();

  if (event.ctrlKey || event.metaKey) {
    if (event.shiftKey && key === "f") {
      handled();
      openFindInFiles();
    } else if (event.shiftKey && key === "m") {
      handled();
      useMacroStore.getState().setPanelOpen(true);
    } else if (key === "p") {
      handled();
      workspace.setQuickOpenOpen(true);
    } else if (key === "s") {
      handled();
      context.saveActiveTab();
    } else if ((key === "f" || key === "h") && kind !== null) {
      handled();
      if (kind === "code") {
        if (handle) workspace.setFindReplaceOpen(true);
      } else if (!useDocumentStore.getState().showFindReplace) {
        useDocumentStore.getState().toggleFindReplace();
      }
    } else if (key === "z" && kind === "code") {
      handled();
      if (event.shiftKey) handle?.redo();
      else handle?.undo();
    } else if (key === "y" && kind === "code") {
      handled();
      handle?.redo();
    }
    return;
  }
  if (event.key === "F11") {
    handled();
    workspace.toggleFocusMode();
  } else if (event.key === "Escape" && workspace.focusMode && !context.overlayOpen()) {
    workspace.setFocusMode(false);
  }
}

export function useShortcuts(context: ShortcutContext) {
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => handleShortcut(event, context);
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [context]);
}
