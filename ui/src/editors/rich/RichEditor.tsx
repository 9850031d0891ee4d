import type { Editor } from "@tiptap/core";
import type { Node as PMNode } from "@tiptap/pm/model";
import type { EditorView } from "@tiptap/pm/view";
import { useEditor, type UseEditorOptions } from "@tiptap/react";
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type DragEvent as ReactDragEvent, type MouseEvent as ReactMouseEvent } from "react";
import { useShallow } from "zustand/react/shallow";
import { Collaboration } from "../../collab";
import { useDocumentStore, type DocumentTab } from "../../documents";
import { DocumentStage } from "../../layout/DocumentStage";
import { caretTarget, fitScale } from "../../layout/geometry";
import { NotePaper } from "../../layout/NotePaper";
import { dropPageBreakMarks, leaveDocumentLayout, pageBreakKey, pageBreakStorage, pageCuts } from "../../layout/pageBreak";
import { joinSplitHalves } from "../../layout/splitHalves";
import { startSpellChecking } from "../../platform";
import { nextTask, nextTurn } from "../../support/nextTurn";
import { holdPendingText, useWorkspaceStore } from "../../workspace";
import { ContentCodec, type ContentFormat, type Layout } from "../convert/contentFormat";
import { ContextMenu, type ContextMenuItem } from "./ContextMenu";
import type { EditorHandle } from "../editorHandle";
import { putCaretAt } from "./caretPlace";
import { useEditorPlace } from "./editorPlace";
import "../editors.css";
import { FindReplaceBar } from "../find/FindReplaceBar";
import { folioNumber } from "./folio";
import { holdIfIncomplete } from "./heldDocument";
import { beginOpening, openDocument } from "./openingDocument";
import { withoutScrollKeeping } from "./scrollKeeping";
import { imageFiles, insertImage, pastedImage, readAsDataUrl } from "./images";
import { resolveLook, type Look } from "./look";
import { NoteHeader } from "./NoteHeader";
import { extractOutline } from "./outline";
import { insertPlainText } from "./plainText";
import { useCommentRecords } from "../review/commentRecords";
import { ReviewPanels } from "../review/ReviewPanels";
import { useSuggestingMode } from "../review/useSuggestingMode";
import { DOCUMENT_PLACEHOLDER, NOTE_PLACEHOLDER, richExtensions } from "./richExtensions";
import { SlashMenuHost } from "../slash/SlashMenu";
import { SlashStore } from "../slash/slashState";
import { finishChanges } from "./changeInPieces";
import { PREPARE_SLICE_MS, writeTextAfterLeaving } from "./textAfterLeaving";
import { dropSpellingMarks, recheckSpelling } from "../writing/spelling";
import { EditorToolbar } from "../toolbar/EditorToolbar";
import { plainTextToHtml, WebClipper } from "../convert/webClipper";
import { listenToWindowEvents } from "./windowEvents";

export interface RichEditorProps {
  tabId: string;
  content: string;
  contentFormat?: ContentFormat;
  initialLayout: Layout;
  // Rewrites a rich document file's members around its content; a new one rewrites the file.
  reviseFile?(file: Record<string, unknown>): Record<string, unknown>;
  onReady?(): void;
  onHandle?(handle: EditorHandle | null): void;
}

// The mirror tab without its text, so that typing does not redraw the whole editor.
type MirrorLook = Omit<DocumentTab, "content" | "savedContent">;

interface KnownText {
  doc: PMNode;
  text: string;
}

// Writing a long document out and finding its headings take longer than a keystroke: an edit
// marks the tab changed at once, and text and outline follow when typing pauses for this long,
// or sooner when something reads the text (pendingText).
const WRITE_OUT_DELAY_MS = 300;
const PREPARE_PAUSE_MS = 20;
// A slice that runs while the user types delays that keystroke's frame: slices wait this long
// after the last edit.
const PREPARE_AFTER_EDIT_MS = 150;

const documents = () => useDocumentStore.getState();

const editorAttributes = (look: Look, spellCheck: boolean): Record<string, string> => ({
  class: `rich-editor-content ${look.docLayout ? "rich-editor-doc-flex" : "rich-editor-note"}`,
  style: `${look.fontFamily === null ? "" : `font-family: ${look.fontFamily}; `}font-size: ${look.fontSize}px`,
  spellcheck: String(spellCheck),
});

// The innermost list item around the caret: only ordinary list items indent with Tab.
function innermostItem(view: EditorView): string | null {
  const { $from } = view.state.selection;
  for (let depth = $from.depth; depth > 0; depth--) {
    const name = $from.node(depth).type.name;
    if (name === "listItem" || name === "taskItem") return name;
  }
  return null;
}

async function readClipboardHtml(): Promise<string | null> {
  for (const item of await navigator.clipboard.read()) {
    if (item.types.includes("text/html")) return (await item.getType("text/html")).text();
  }
  return null;
}

export function RichEditor({ tabId, content, contentFormat = "json", initialLayout, reviseFile, onReady, onHandle }: RichEditorProps) {
  const mirror = useDocumentStore(
    useShallow((state): MirrorLook | Record<string, never> => {
      const tab = state.tabs.find((candidate) => candidate.id === tabId);
      if (!tab) return {};
      const { content: _content, savedContent: _saved, ...rest } = tab;
      return rest;
    }),
  );
  const mirrorTab = "id" in mirror ? (mirror as DocumentTab) : null;
  const settings = useDocumentStore((state) => state.settings);
  const spellCheck = useDocumentStore((state) => state.spellCheck);
  const findShown = useDocumentStore((state) => state.showFindReplace);
  const look = resolveLook(mirrorTab, settings, initialLayout);

  const [pages, setPages] = useState(1);
  const [scale, setScale] = useState(1);
  const [menu, setMenu] = useState<{ x: number; y: number; items: ContextMenuItem[] } | null>(null);
  const scrollRef = useRef<HTMLDivElement>(null);
  const stageRef = useRef<HTMLDivElement>(null);

  // Values the editor's callbacks read at the time they run.
  const live = useRef({
    tabId,
    look,
    pages,
    scale,
    attributes: editorAttributes(look, spellCheck),
    lastEmitted: "",
    mounted: false,
    // Documents whose text is known: as opened (or as last set from outside), as last written
    // out, and as last saved. While the editor shows one of them it gives back exactly its text.
    baseline: null as KnownText | null,
    written: null as KnownText | null,
    saved: null as KnownText | null,
    // Text and outline still to be written out, and the timer that will do it.
    textPending: false,
    outlinePending: false,
    timer: undefined as ReturnType<typeof setTimeout> | undefined,
    // When the document last changed.
    lastEdit: 0,
    guardAfterChange: false,
    guardBusy: false,
    // Where the guard last saw the caret on the stage, to tell which way it moves.
    caretQ: null as number | null,
    // Stops an opening still converting its text; the timer of the blocks' conversion ahead.
    cancelOpening: () => undefined as void,
    prepareTimer: undefined as ReturnType<typeof setTimeout> | undefined,
  }).current;
  live.tabId = tabId;
  live.look = look;
  live.pages = pages;
  live.scale = scale;

  // A long text starts converting while the editor is made.
  const [codec] = useState(() => beginOpening(new ContentCodec(contentFormat), content));
  const editorRef = useRef<Editor | null>(null);

  const emitText = (text: string) => {
    if (!live.mounted) return;
    if (text !== live.lastEmitted) {
      live.lastEmitted = text;
      documents().updateContent(live.tabId, text);
    }
    // An edit marked the tab changed before its text was known: the same text as the tab's
    // settles the flag again.
    const tab = useWorkspaceStore.getState().tabs.find((open) => open.id === live.tabId);
    if (tab?.dirty && tab.content === text) useWorkspaceStore.getState().updateTabContent(live.tabId, text);
  };

  // The text of a document shown before, without writing it out again.
  const knownText = (whole: PMNode): string | null => {
    const savedText = useWorkspaceStore.getState().tabs.find((tab) => tab.id === live.tabId)?.lastSavedContent;
    if (live.written && live.written.text === savedText) live.saved = live.written;
    for (const known of [live.baseline, live.written, live.saved]) {
      if (known && whole.eq(known.doc)) return known.text;
    }
    return null;
  };

  // Writes out what the last edits left pending; the tab's dirty flag is exact again afterwards.
  // As the editor goes, the text goes straight to the file tab, as soon as it is converted.
  function writeOut(leaving = false) {
    clearTimeout(live.timer);
    live.timer = undefined;
    const editor = editorRef.current;
    if (!editor || editor.isDestroyed || !live.mounted) return;
    finishChanges(editor);
    if (live.outlinePending) {
      live.outlinePending = false;
      useWorkspaceStore.getState().updateTabOutline(live.tabId, extractOutline(editor.state.doc));
    }
    if (!live.textPending) return;
    live.textPending = false;
    const whole = joinSplitHalves(editor.state.doc, pageCuts(editor.state));
    if (leaving) {
      writeTextAfterLeaving(live.tabId, (budgetMs) => codec.prepare(whole, budgetMs), () => codec.write(whole));
      return;
    }
    const text = codec.write(whole);
    live.written = { doc: whole, text };
    emitText(text);
  }

  // One edit can change thousands of blocks (replacing every match): they are converted in slices
  // first, as on opening, rather than all in the write-out's one task.
  function writeOutWhenPrepared() {
    const editor = editorRef.current;
    if (!editor || editor.isDestroyed || codec.prepare(editor.state.doc, PREPARE_SLICE_MS)) writeOut();
    else live.timer = setTimeout(writeOutWhenPrepared);
  }

  // A caret that was moved and comes to rest in a margin or between two pages goes on the way it
  // moved. One that an edit pushed along stays where the edit put it, so typing goes on in its own
  // text even where that text runs on under a page break; its place is only noted.
  const guardCaret = useCallback(
    (editor: Editor, moved: boolean) => {
      const stage = stageRef.current;
      if (!stage || editor.isDestroyed || live.pages < 1) return;
      try {
        const caret = editor.view.coordsAtPos(editor.state.selection.head);
        const stageTop = stage.getBoundingClientRect().top;
        const q = (caret.top - stageTop) / live.scale;
        const travel = live.caretQ !== null ? (Math.sign(q - live.caretQ) as -1 | 0 | 1) : 0;
        live.caretQ = q;
        if (!moved) return;
        const target = caretTarget(live.look.geometry, live.pages, q, travel);
        if (target === null) return;
        const found = editor.view.posAtCoords({ left: caret.left, top: stageTop + target * live.scale });
        if (!found) return;
        live.caretQ = target;
        live.guardBusy = true;
        editor.commands.setTextSelection(found.pos);
      } catch {
        // A caret that cannot be measured stays where it is.
      } finally {
        live.guardBusy = false;
      }
    },
    [live],
  );

  // Once an opened text is in the editor: it is the known text of that document, its outline
  // follows, and the first write-out's conversion starts ahead of it.
  function documentShown(text: string) {
    const editor = editorRef.current;
    if (!editor || editor.isDestroyed) return;
    live.baseline = { doc: joinSplitHalves(editor.state.doc, pageCuts(editor.state)), text };
    live.outlinePending = true;
    clearTimeout(live.prepareTimer);
    // Blocks are converted ahead of the first write-out, in short slices that leave the page free
    // between them, so that write-out and leaving the tab find them ready.
    const prepare = () => {
      if (editor.isDestroyed) return;
      const typing = live.lastEdit + PREPARE_AFTER_EDIT_MS - performance.now();
      if (typing > 0) live.prepareTimer = setTimeout(prepare, typing);
      else if (!codec.prepare(editor.state.doc, PREPARE_SLICE_MS)) nextTurn(prepare);
    };
    live.prepareTimer = setTimeout(prepare, PREPARE_PAUSE_MS);
    // The outline walks the whole document: not in the task that shows it.
    clearTimeout(live.timer);
    live.timer = setTimeout(() => writeOut(), PREPARE_PAUSE_MS);
  }

  const [slash] = useState(() => new SlashStore());

  const [options] = useState<UseEditorOptions>(() => ({
    extensions: richExtensions(initialLayout === "doc" ? DOCUMENT_PLACEHOLDER : NOTE_PLACEHOLDER),
    // The opened text follows once the view is in the page (below).
    content: "",
    immediatelyRender: true,
    shouldRerenderOnTransaction: false,
    // Nothing listens for reports of deleted content, whose pass took tens of milliseconds after a
    // large change.
    enableCoreExtensions: { delete: false },
    editorProps: {
      attributes: () => live.attributes,
      handlePaste: (view, event) => {
        const file = pastedImage(event);
        if (!file) return false;
        event.preventDefault();
        insertImage(view, file, () => ({ from: view.state.selection.from, to: view.state.selection.to }));
        return true;
      },
      handleDrop: (view, event) => {
        const [file] = imageFiles(event.dataTransfer?.files);
        if (!file) return false;
        event.preventDefault();
        const at = view.posAtCoords({ left: event.clientX, top: event.clientY });
        if (at) insertImage(view, file, () => ({ from: at.pos, to: at.pos }));
        return true;
      },
      handleKeyDown: (view, event) => {
        slash.keyDown(view, event);
        if (event.key !== "Tab" || event.ctrlKey || event.altKey || event.metaKey) return false;
        event.preventDefault();
        const editor = editorRef.current;
        if (!editor) return true;
        if (innermostItem(view) === "listItem") {
          if (event.shiftKey) editor.commands.liftListItem("listItem");
          else editor.commands.sinkListItem("listItem");
        } else if (!event.shiftKey) {
          view.dispatch(view.state.tr.insertText("\t"));
        }
        return true;
      },
      handleClick: (_view, _pos, event) => {
        const marked = (event.target as HTMLElement | null)?.closest?.("[data-comment-id]");
        const id = marked?.getAttribute("data-comment-id");
        if (!id) return false;
        documents().setFocusedCommentId(id);
        if (!documents().showCommentsSidebar) documents().toggleCommentsSidebar();
        return false;
      },
    },
    onTransaction: ({ transaction, appendedTransactions }) => slash.map([transaction, ...appendedTransactions]),
    onUpdate: ({ editor, transaction }) => {
      slash.follow(editor.state);
      live.guardAfterChange = true;
      live.outlinePending = true;
      // Page layout's own cuts and joins leave the text as it is.
      if (!transaction.getMeta(pageBreakKey)) {
        const whole = joinSplitHalves(editor.state.doc, pageCuts(editor.state));
        const known = knownText(whole);
        if (known !== null) {
          live.textPending = false;
          emitText(known);
        } else {
          live.textPending = true;
          if (live.mounted) useWorkspaceStore.getState().markTabEdited(live.tabId);
        }
      }
      live.lastEdit = performance.now();
      clearTimeout(live.timer);
      live.timer = setTimeout(writeOutWhenPrepared, WRITE_OUT_DELAY_MS);
    },
    onSelectionUpdate: ({ editor, transaction }) => {
      if (!live.look.docLayout || live.guardBusy) return;
      const moved = !transaction.docChanged;
      if (live.guardAfterChange) {
        live.guardAfterChange = false;
        requestAnimationFrame(() => guardCaret(editor, moved));
      } else {
        guardCaret(editor, moved);
      }
    },
  }));

  const editor = useEditor(options, []);
  editorRef.current = editor;
  useCommentRecords(editor, tabId);
  useSuggestingMode(editor, tabId);

  // The opened text goes in once the view is in the page with its final node views, before the
  // first paint: installing node views builds the whole view again, which on a long document costs
  // seconds.
  useLayoutEffect(() => {
    if (!editor) return;
    live.cancelOpening = openDocument(editor, codec, content, tabId, documentShown);
    return () => live.cancelOpening();
    // The first content and the codec are the editor's own for its life.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [editor]);

  // The tab's id follows its file when that is renamed or moved: what is registered under it
  // follows too. Whatever reads or moves the tab's text asks the editor for its pending edits first.
  useEffect(() => (editor ? listenToWindowEvents(editor, tabId) : undefined), [editor, tabId]);
  useEffect(() => {
    if (!editor) return;
    return holdPendingText(tabId, () => writeOut(), async () => {
      finishChanges(editor);
      while (live.textPending && !editor.isDestroyed && !codec.prepare(editor.state.doc, PREPARE_SLICE_MS)) await nextTask();
    });
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [editor, tabId]);

  // The page reaches the editor through its handle, in the slot of the tab's id.
  useEffect(() => {
    if (!editor || !onHandle) return;
    onHandle({
      getEditor: () => editor,
      focus: () => editor.commands.focus(),
      undo: () => editor.commands.undo(),
      redo: () => editor.commands.redo(),
      setCaret: (position) => putCaretAt(editor, position),
    });
    return () => onHandle(null);
  }, [editor, onHandle]);

  // Once the editor exists: the page-layout hooks follow.
  useEffect(() => {
    if (!editor) return;
    // Until an opened text is in, the empty editor stands for it.
    live.baseline ??= { doc: editor.state.doc, text: content };
    live.mounted = true;
    pageBreakStorage(editor).hooks = {
      contentHeight: () => (live.look.docLayout ? live.look.geometry.contentHeight : 0),
      breakGap: () => live.look.geometry.breakGap,
      isDocLayout: () => live.look.docLayout,
      scale: () => live.scale,
      onPageCount: (count) => setPages((current) => (current === count ? current : count)),
    };
    onReady?.();
    return () => {
      clearTimeout(live.prepareTimer);
      writeOut(true);
      live.mounted = false;
      pageBreakStorage(editor).hooks = null;
      if (!editor.isDestroyed) dropPageBreakMarks(editor.view);
    };
    // The editor lives as long as this component; the first content and callbacks are its own.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [editor]);

  // Class, font, spelling, typography and layout follow the mirror tab without re-creating the
  // editor; the view update that applies them also runs the pagination pass, which measures anew.
  const attributes = editorAttributes(look, spellCheck);
  const attributesKey = JSON.stringify(attributes);
  const geometryKey = JSON.stringify(look.geometry);
  const typographyKey = JSON.stringify(look.textStyle);
  const wasDocLayout = useRef(look.docLayout);
  useEffect(() => {
    live.attributes = attributes;
    if (!editor || editor.isDestroyed) return;
    const switching = wasDocLayout.current !== look.docLayout;
    const apply = () => {
      if (wasDocLayout.current && !look.docLayout) leaveDocumentLayout(editor.view);
      wasDocLayout.current = look.docLayout;
      editor.view.updateState(editor.state);
    };
    // A new font keeps the reading place: the view measures the text before and after it. Another
    // layout puts the text on another stage, with no place to keep; measuring before would only
    // lay a long document out once more, in the old look.
    if (switching) withoutScrollKeeping(editor.view.dom, apply);
    else apply();
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [editor, attributesKey, geometryKey, typographyKey, scale]);

  // Changed page values change the file as an edit does; its text as opened no longer holds them.
  const revisedWith = useRef(reviseFile);
  useEffect(() => {
    if (!reviseFile || revisedWith.current === reviseFile) return;
    revisedWith.current = reviseFile;
    codec.revise = reviseFile;
    live.baseline = null;
    live.saved = null;
    live.textPending = true;
    writeOut();
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [reviseFile]);

  useEffect(() => {
    if (spellCheck) startSpellChecking();
  }, [spellCheck]);

  // Switched off, the underlines already drawn go too; switched on, the words on screen are checked.
  const spellCheckWas = useRef(spellCheck);
  useEffect(() => {
    if (spellCheckWas.current === spellCheck) return;
    spellCheckWas.current = spellCheck;
    if (!editor || editor.isDestroyed) return;
    if (!spellCheck) dropSpellingMarks(editor.view);
    else return recheckSpelling(editor.view);
  }, [editor, spellCheck]);

  // A new text from outside (automation) replaces the document; nothing is written back.
  const shownContent = useRef(content);
  useEffect(() => {
    if (content === shownContent.current) return;
    shownContent.current = content;
    if (!editor || editor.isDestroyed || content === "" || content === live.lastEmitted) return;
    const whole = joinSplitHalves(editor.state.doc, pageCuts(editor.state));
    if (content === codec.write(whole)) return;
    live.cancelOpening();
    // Web addresses in it stay text, as for an opened file.
    editor.chain().setMeta("preventAutolink", true).setContent(codec.read(content, editor.schema, editor.options.parseOptions), { emitUpdate: false }).run();
    holdIfIncomplete(editor, codec, live.tabId);
    documentShown(content);
    live.lastEmitted = content;
    live.textPending = false;
    writeOut();
  }, [editor, content, codec, live]);

  // Pages shrink to fit a narrow window.
  const pageWidth = look.geometry.width;
  useEffect(() => {
    const area = scrollRef.current;
    if (!look.docLayout || !area) {
      setScale(1);
      return;
    }
    const fit = () => {
      const style = getComputedStyle(area);
      const available = area.clientWidth - parseFloat(style.paddingLeft || "0") - parseFloat(style.paddingRight || "0");
      setScale((current) => fitScale(available, pageWidth, current));
    };
    fit();
    const observer = new ResizeObserver(fit);
    observer.observe(area);
    return () => observer.disconnect();
  }, [look.docLayout, pageWidth]);

  const closeMenu = useCallback(() => setMenu(null), []);

  const openMenu = (event: ReactMouseEvent) => {
    if (!editor || !(event.target as HTMLElement).closest(".rich-editor-content")) return;
    event.preventDefault();
    const empty = editor.state.selection.empty;
    const run = (command: "cut" | "copy") => () => {
      editor.view.focus();
      document.execCommand(command);
    };
    const pastePlain = () =>
      navigator.clipboard
        .readText()
        .then((text) => text !== "" && insertPlainText(editor, text))
        .catch(() => undefined);
    const pasteWebContent = () =>
      readClipboardHtml()
        .then(async (html) => {
          const source = html ?? plainTextToHtml(await navigator.clipboard.readText());
          if (source === "") return;
          const clipped = await new WebClipper().clip(source);
          if (!editor.isDestroyed) editor.commands.insertContent(clipped.content ?? []);
        })
        .catch(pastePlain);
    setMenu({
      x: event.clientX,
      y: event.clientY,
      items: [
        { label: "Cut", action: run("cut"), disabled: empty },
        { label: "Copy", action: run("copy"), disabled: empty },
        { label: "Paste", action: pastePlain },
        { label: "", separator: true },
        { label: "Paste as Web Content", action: pasteWebContent },
      ],
    });
  };

  const acceptFiles = (event: ReactDragEvent) => {
    if (event.dataTransfer.types.includes("Files")) event.preventDefault();
  };

  // Files dropped beside the text: every image goes in at the caret, in order.
  const dropBeside = (event: ReactDragEvent) => {
    if (!editor || event.dataTransfer.files.length === 0) return;
    if (editor.view.dom.contains(event.target as Node)) return;
    event.preventDefault();
    const files = imageFiles(event.dataTransfer.files);
    void (async () => {
      for (const file of files) {
        const src = await readAsDataUrl(file).catch(() => null);
        if (src === null || editor.isDestroyed) continue;
        editor.chain().insertContent({ type: "image", attrs: { src } }).run();
      }
    })();
  };

  const folio = folioNumber(tabId);
  const { content: editorContent, place: body } = useEditorPlace(editor);

  return (
    <div className="flex h-full min-h-0 flex-col">
      <EditorToolbar editor={editor} />
      <Collaboration editor={editor} />
      {findShown && <FindReplaceBar editor={editor} onClose={() => documents().toggleFindReplace()} />}
      <div className="flex min-h-0 flex-1">
        <div
          ref={scrollRef}
          className="rich-editor-scroll min-h-0 min-w-0 flex-1 overflow-auto"
          dir={look.textDirection === "auto" ? undefined : look.textDirection}
          onContextMenu={openMenu}
          onDragOver={acceptFiles}
          onDrop={dropBeside}
        >
          {editorContent}
          {look.docLayout ? (
            <DocumentStage
              geometry={look.geometry}
              pages={pages}
              scale={scale}
              running={look.running}
              textStyle={look.textStyle}
              stageRef={stageRef}
            >
              {body}
            </DocumentStage>
          ) : (
            <NotePaper pageWidth={look.pageWidth} paddingX={look.pagePaddingX} paddingY={look.pagePaddingY}>
              <NoteHeader tabId={tabId} mirror={mirrorTab} />
              <div className="tl-manuscript">
                <div className="tl-manuscript-rail" aria-hidden="true">
                  <span className="tl-rail-folio">№ {folio}</span>
                  <span className="tl-rail-note">draft</span>
                  <span className="tl-rail-note tl-rail-note--alt">↳ revise</span>
                  <svg className="tl-rail-doodle" viewBox="0 0 46 90">
                    <path d="M23 4 C8 24 38 40 23 60 S 12 84 30 86" fill="none" stroke="currentColor" strokeDasharray="2 4" />
                  </svg>
                </div>
                <div className="tl-manuscript-body" style={look.textStyle}>
                  {body}
                </div>
              </div>
            </NotePaper>
          )}
        </div>
        <ReviewPanels editor={editor} tabId={tabId} />
      </div>
      <SlashMenuHost editor={editor} store={slash} />
      {menu && <ContextMenu x={menu.x} y={menu.y} items={menu.items} onClose={closeMenu} />}
    </div>
  );
}
