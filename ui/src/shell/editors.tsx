import { useEffect, useState, type ComponentType } from "react";
import type { EditorHandle } from "../editors";
import type { FileTab } from "../workspace";
// Kept in the first style sheet, ahead of the theme, as the cascade expects.
import "../editors/editors.css";

export type { EditorHandle };

export interface TabEditorProps {
  tab: FileTab;
  active: boolean;
  // The editor registers its handle when it mounts and clears it when it goes.
  onHandle(handle: EditorHandle | null): void;
}

export type EditorKind = "rich" | "code";

export const editorKindOf = (tab: FileTab): EditorKind => (tab.kind === "code" ? "code" : "rich");

// The editors carry most of the page's script, so the first paint does not wait for them.
type Editors = typeof import("../editors");
let editors: Editors | null = null;
let loading: Promise<Editors> | null = null;

const loadEditors = () => (loading ??= import("../editors").then((module) => (editors = module)));

// Fetches the editors ahead of the first opened file.
export function preloadEditors(): void {
  loadEditors().catch((error: unknown) => console.error("Editors unavailable:", error));
}

// Once loaded, the editor mounts directly; before that, it mounts as soon as its script is in.
function deferredEditor(pick: (loaded: Editors) => ComponentType<TabEditorProps>) {
  return function DeferredEditor(props: TabEditorProps) {
    const [, setLoaded] = useState(editors !== null);
    useEffect(() => {
      if (editors) return;
      loadEditors().then(
        () => setLoaded(true),
        (error: unknown) => console.error("Editors unavailable:", error),
      );
    }, []);
    if (!editors) return null;
    const Editor = pick(editors);
    return <Editor {...props} />;
  };
}

// One editor component per tab kind.
export const EDITORS: Record<EditorKind, ComponentType<TabEditorProps>> = {
  rich: deferredEditor((loaded) => loaded.RichTabBridge),
  code: deferredEditor((loaded) => loaded.CodeTabEditor),
};
