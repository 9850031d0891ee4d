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

interface LazyModule<T> {
  current(): T | null;
  load(): Promise<T>;
}

// A module fetched on first use; once in, it is at hand without waiting.
function lazyModule<T>(load: () => Promise<T>): LazyModule<T> {
  let loaded: T | null = null;
  let loading: Promise<T> | null = null;
  return {
    current: () => loaded,
    load: () => (loading ??= load().then((module) => (loaded = module))),
  };
}

// The editors carry most of the page's script, so the first paint does not wait for them. The
// code editor's highlighting grammars come apart, with the first code tab.
const richEditors = lazyModule(() => import("../editors"));
const codeEditor = lazyModule(() => import("../editors/code"));

// Fetches the document editors ahead of the first opened file.
export function preloadEditors(): void {
  richEditors.load().catch((error: unknown) => console.error("Editors unavailable:", error));
}

// Once loaded, the editor mounts directly; before that, it mounts as soon as its script is in.
function deferredEditor<T>(module: LazyModule<T>, pick: (loaded: T) => ComponentType<TabEditorProps>) {
  return function DeferredEditor(props: TabEditorProps) {
    const [, setLoaded] = useState(module.current() !== null);
    useEffect(() => {
      if (module.current()) return;
      module.load().then(
        () => setLoaded(true),
        (error: unknown) => console.error("Editors unavailable:", error),
      );
    }, []);
    const loaded = module.current();
    if (!loaded) return null;
    const Editor = pick(loaded);
    return <Editor {...props} />;
  };
}

// One editor component per tab kind.
export const EDITORS: Record<EditorKind, ComponentType<TabEditorProps>> = {
  rich: deferredEditor(richEditors, (loaded) => loaded.RichTabBridge),
  code: deferredEditor(codeEditor, (loaded) => loaded.CodeTabEditor),
};
