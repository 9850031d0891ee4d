import type { SearchOptions } from "../search/textSearch";
import { normalizePath, useWorkspaceStore } from "../workspace";
import type { EditorHandle } from "./editors";

const EDITOR_WAIT_MS = 2000;
const RESELECT_FRAMES = 9;

const nextFrame = () => new Promise<number>((resolve) => requestAnimationFrame(resolve));

export function openFindInFiles(): void {
  useWorkspaceStore.getState().setFindInFilesOpen(true);
}

// Opens a found file and selects the match once its editor exists. An editor still taking in
// its text can drop the selection, so it is made again on the next frames while it is empty.
export async function openFindResult(
  handles: ReadonlyMap<string, EditorHandle>,
  path: string,
  query: string,
  index: number,
  options: SearchOptions,
): Promise<void> {
  const editors = import("../editors");
  await useWorkspaceStore.getState().openFile(path);
  const id = normalizePath(path);
  const giveUp = performance.now() + EDITOR_WAIT_MS;
  let editor = handles.get(id)?.getEditor() ?? null;
  while (!editor) {
    if ((await nextFrame()) > giveUp) return;
    editor = handles.get(id)?.getEditor() ?? null;
  }
  const { selectNthMatch } = await editors;
  if (editor.isDestroyed || !selectNthMatch(editor, query, index, options)) return;
  for (let frame = 0; frame < RESELECT_FRAMES; frame++) {
    await nextFrame();
    if (editor.isDestroyed) return;
    if (editor.state.selection.empty) selectNthMatch(editor, query, index, options);
  }
}
