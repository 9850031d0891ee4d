import type { Editor } from "@tiptap/core";
import { EditorContent, useEditor } from "@tiptap/react";
import { useEffect, useRef } from "react";
import type { FileTab, OutlineItem } from "../../workspace";
import { convertLineEndings, holdPendingText } from "../../workspace";
import { detectCodeLanguage, languageFromExtension, SAMPLE_LENGTH } from "./codeLanguage";
import { forwardCodeEdits, lineViewText } from "./CodeBlockView";
import { codeDocument, codeExtensions, toBlockText } from "./codeExtensions";
import { LANGUAGE_CHANGE, pickLanguage } from "./pickLanguage";
import { clampPosition, type EditorHandle } from "../editorHandle";
import "../editors.css";
import { FindReplaceBar } from "../find/FindReplaceBar";

export interface CodeEditorProps {
  tab: FileTab;
  active: boolean;
  // An edit, at once; its text follows through onContentChange when typing pauses.
  onEdited(tabId: string): void;
  onContentChange(tabId: string, text: string): void;
  onCaretChange(tabId: string, position: number): void;
  onOutlineChange(tabId: string, outline: OutlineItem[]): void;
  onHandle?(handle: EditorHandle | null): void;
  findOpen?: boolean;
  onFindClose?(): void;
}

const NO_OUTLINE: OutlineItem[] = [];

// Writing a long file's text out takes longer than a keystroke, and every report to the tabs
// redraws what shows them: the text, outline and caret wait for typing to pause, or for something
// that reads the text.
const REPORT_DELAY_MS = 300;

interface Pending {
  timer?: ReturnType<typeof setTimeout>;
  editor: Editor | null;
  text: boolean;
  caret: boolean;
}

const blockOf = (editor: Editor) => editor.state.doc.firstChild;

// The text as the tab keeps it: the block's text with the tab's line ending.
const codeText = (editor: Editor, tab: FileTab) => convertLineEndings(blockOf(editor)?.textContent ?? "", tab.lineEnding);

function putCaret(editor: Editor, position: number, focus: boolean) {
  const chain = editor.chain().setTextSelection(clampPosition(editor, position));
  (focus ? chain.focus() : chain).run();
}

// One code block for a code tab; stays mounted (hidden) while other tabs are shown.
export function CodeEditor({ tab, active, onEdited, onContentChange, onCaretChange, onOutlineChange, onHandle, findOpen, onFindClose }: CodeEditorProps) {
  const latest = useRef({ tab, active, onEdited, onContentChange, onCaretChange, onOutlineChange });
  latest.current = { tab, active, onEdited, onContentChange, onCaretChange, onOutlineChange };
  // The text this editor sent last; any other content of the tab came from elsewhere.
  const lastSent = useRef(tab.content);
  const pending = useRef<Pending>({ editor: null, text: false, caret: false });

  // Sends what typing left unsent.
  const report = useRef(() => {
    const waiting = pending.current;
    // The view's last edits first: they come back here as an edit to send.
    if (waiting.editor) forwardCodeEdits(waiting.editor);
    clearTimeout(waiting.timer);
    const { editor: from, text, caret } = waiting;
    waiting.text = waiting.caret = false;
    if (!from) return;
    const current = latest.current;
    if (text) {
      lastSent.current = codeText(from, current.tab);
      current.onContentChange(current.tab.id, lastSent.current);
      current.onOutlineChange(current.tab.id, NO_OUTLINE);
    }
    if (caret && current.active) current.onCaretChange(current.tab.id, from.state.selection.anchor);
  }).current;
  const reportLater = (from: Editor, what: "text" | "caret") => {
    const waiting = pending.current;
    waiting.editor = from;
    waiting[what] = true;
    clearTimeout(waiting.timer);
    waiting.timer = setTimeout(report, REPORT_DELAY_MS);
  };

  const editor = useEditor(
    {
      extensions: codeExtensions(),
      content: codeDocument(tab.content, languageFromExtension(tab.path)),
      immediatelyRender: false,
      shouldRerenderOnTransaction: false,
      editorProps: { attributes: { class: "workspace-editor", spellcheck: "false" } },
      onCreate: ({ editor: created }) => {
        pending.current.editor = created;
        const current = latest.current;
        current.onOutlineChange(current.tab.id, NO_OUTLINE);
        const caret = current.tab.caretPosition;
        if (caret > 0) requestAnimationFrame(() => !created.isDestroyed && putCaret(created, caret, false));
      },
      onUpdate: ({ editor: changed, transaction }) => {
        if (transaction.getMeta(LANGUAGE_CHANGE)) return;
        const current = latest.current;
        current.onEdited(current.tab.id);
        reportLater(changed, "text");
        const block = blockOf(changed);
        if (!block) return;
        const guess = detectCodeLanguage(lineViewText(changed, SAMPLE_LENGTH) ?? block.textBetween(0, Math.min(SAMPLE_LENGTH, block.content.size)), current.tab.path);
        if (guess !== block.attrs.language) {
          pickLanguage(changed, guess);
        }
      },
      onSelectionUpdate: ({ editor: moved }) => reportLater(moved, "caret"),
    },
    [],
  );

  // Whatever reads the tab's text gets the last edit; so does the tab's closing.
  useEffect(() => {
    const release = holdPendingText(tab.id, report);
    return () => {
      release();
      report();
    };
  }, [tab.id, report]);

  useEffect(() => {
    if (!editor || !onHandle) return;
    // Whatever the shell does with the editor comes after the edits typed so far.
    const current = () => (forwardCodeEdits(editor), editor);
    onHandle({
      getEditor: current,
      focus: () => current().commands.focus(),
      undo: () => current().commands.undo(),
      redo: () => current().commands.redo(),
      setCaret: (position) => putCaret(current(), position, false),
    });
    return () => onHandle(null);
  }, [editor, onHandle]);

  // Becoming the shown tab: focus with the caret where the tab left it.
  useEffect(() => {
    if (!active || !editor) return;
    const frame = requestAnimationFrame(() => {
      if (!editor.isDestroyed) putCaret(editor, latest.current.tab.caretPosition, true);
    });
    return () => cancelAnimationFrame(frame);
  }, [active, editor]);

  // The tab's text changed elsewhere (automation): the editor shows it, without sending it back.
  useEffect(() => {
    if (!editor || tab.content === lastSent.current) return;
    lastSent.current = tab.content;
    forwardCodeEdits(editor);
    if (toBlockText(tab.content) === blockOf(editor)?.textContent) return;
    const language = detectCodeLanguage(toBlockText(tab.content), tab.path);
    const { anchor } = editor.state.selection;
    editor.commands.setContent(codeDocument(tab.content, language), { emitUpdate: false });
    putCaret(editor, anchor, false);
  }, [editor, tab.content, tab.path]);

  return (
    <div className="h-full" hidden={!active}>
      <div className="flex h-full flex-col">
        {findOpen && active && <FindReplaceBar editor={editor} onClose={() => onFindClose?.()} />}
        <div className="min-h-0 flex-1 overflow-auto bg-white px-10 py-8">
          <div className="mx-auto max-w-4xl">
            <header className="mb-6 flex items-start justify-between border-b border-slate-200 pb-4">
              <div>
                <div className="text-xs uppercase tracking-widest text-slate-500">{tab.kind}</div>
                <div className="text-2xl font-semibold text-slate-900">{tab.name}</div>
              </div>
              <span className="rounded-full bg-slate-100 px-3 py-1 text-xs text-slate-600">
                {tab.dirty ? "Unsaved changes" : "Saved locally"}
              </span>
            </header>
            <EditorContent editor={editor} />
          </div>
        </div>
      </div>
    </div>
  );
}
