import { useWorkspaceStore, type FileTab } from "../../workspace";
import { CodeEditor } from "./CodeEditor";
import type { EditorHandle } from "../editorHandle";

const workspace = () => useWorkspaceStore.getState();

const onEdited = (id: string) => workspace().markTabEdited(id);
const onContentChange = (id: string, text: string) => workspace().updateTabContent(id, text);
const onCaretChange = (id: string, position: number) => workspace().updateTabCaret(id, position);
const onOutlineChange = (id: string, outline: FileTab["outline"]) => workspace().updateTabOutline(id, outline);
const onFindClose = () => workspace().setFindReplaceOpen(false);

// The code editor of one code tab, wired to the workspace store.
export function CodeTabEditor({ tab, active, onHandle }: { tab: FileTab; active: boolean; onHandle?(handle: EditorHandle | null): void }) {
  const findOpen = useWorkspaceStore((state) => state.findReplaceOpen);
  return (
    <CodeEditor
      tab={tab}
      active={active}
      onHandle={onHandle}
      onEdited={onEdited}
      onContentChange={onContentChange}
      onCaretChange={onCaretChange}
      onOutlineChange={onOutlineChange}
      findOpen={findOpen && active}
      onFindClose={onFindClose}
    />
  );
}
