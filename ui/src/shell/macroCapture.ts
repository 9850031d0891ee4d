import type { Editor } from "@tiptap/core";
import { useEffect, useState } from "react";
import { useMacroStore } from "../macros";
import type { EditorHandles } from "./editorHandles";

// The editor of the active tab, also once it mounts after the tab became active.
export function useActiveEditor(handles: EditorHandles, activeTabId: string | null): Editor | null {
  const [editor, setEditor] = useState<Editor | null>(null);
  useEffect(() => {
    const follow = () => setEditor((activeTabId === null ? null : handles.get(activeTabId)?.getEditor()) ?? null);
    follow();
    return handles.subscribe(follow);
  }, [handles, activeTabId]);
  return editor;
}

type Capture = typeof import("../macros/capture");
let capture: Promise<Capture> | null = null;
// The capture rides with the editing engine, so it is fetched with the macro panel, not at start.
const loadCapture = () => (capture ??= import("../macros/capture"));

// While a recording is on, what the writer types into the active editor goes into it.
export function useMacroCapture(editor: Editor | null) {
  const recording = useMacroStore((state) => state.recording);
  const panelOpen = useMacroStore((state) => state.panelOpen);
  useEffect(() => {
    if (panelOpen) loadCapture().catch((error: unknown) => console.error("Macro capture unavailable:", error));
  }, [panelOpen]);
  useEffect(() => {
    if (!recording || editor === null) return;
    let stop: (() => void) | null = null;
    let ended = false;
    loadCapture().then(
      ({ captureTyping }) => {
        if (!ended) stop = captureTyping(editor, (text) => useMacroStore.getState().appendFragment(text));
      },
      (error: unknown) => console.error("Macro capture unavailable:", error),
    );
    return () => {
      ended = true;
      stop?.();
    };
  }, [recording, editor]);
}
