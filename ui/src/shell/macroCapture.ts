import type { Editor } from "@tiptap/core";
import { useEffect } from "react";
import { useMacroStore } from "../macros";
import type { EditorHandles } from "./editorHandles";

// The editor of the active tab, read when asked: a view that kept it in its state would keep a
// closed editor alive through every function made while drawing with it.
export const activeEditorOf = (handles: EditorHandles, activeTabId: string | null): Editor | null =>
  (activeTabId === null ? null : handles.get(activeTabId)?.getEditor()) ?? null;

type Capture = typeof import("../macros/capture");
let capture: Promise<Capture> | null = null;
// The capture rides with the editing engine, so it is fetched with the macro panel, not at start.
const loadCapture = () => (capture ??= import("../macros/capture"));

// While a recording is on, what the writer types into the active editor goes into it, also into
// an editor that mounts after its tab became active.
export function useMacroCapture(handles: EditorHandles, activeTabId: string | null) {
  const recording = useMacroStore((state) => state.recording);
  const panelOpen = useMacroStore((state) => state.panelOpen);
  useEffect(() => {
    if (panelOpen) loadCapture().catch((error: unknown) => console.error("Macro capture unavailable:", error));
  }, [panelOpen]);
  useEffect(() => {
    if (!recording) return;
    let captured: Editor | null = null;
    let stop: (() => void) | null = null;
    let ended = false;
    const follow = () => {
      const editor = activeEditorOf(handles, activeTabId);
      if (editor === captured) return;
      stop?.();
      stop = null;
      captured = editor;
      if (editor === null) return;
      loadCapture().then(
        ({ captureTyping }) => {
          if (!ended && captured === editor) stop = captureTyping(editor, (text) => useMacroStore.getState().appendFragment(text));
        },
        (error: unknown) => console.error("Macro capture unavailable:", error),
      );
    };
    follow();
    const unsubscribe = handles.subscribe(follow);
    return () => {
      ended = true;
      unsubscribe();
      stop?.();
    };
  }, [recording, handles, activeTabId]);
}
