import type { Editor } from "@tiptap/core";
import { useEditorState, type EditorStateSnapshot } from "@tiptap/react";
import { memo, useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { useDocumentStore } from "../../documents";
import { pageCuts } from "../../layout/pageBreak";
import { joinSplitHalves } from "../../layout/splitHalves";
import { IconSet, type IconName } from "../../theme/icons";
import { MERGE_FIELD_PROMPT, MERGE_FIELD_SUGGESTION, mergeFieldName } from "../blocks/mergeField";
import { CitationManager } from "../references/CitationManager";
import { SmartChipPicker } from "../slash/SmartChipPicker";
import { ColorPicker } from "./ColorPicker";
import { DEFAULT_HIGHLIGHT, HIGHLIGHT_COLORS, TEXT_COLORS } from "./colors";
import { addComment } from "./commentKey";
import { CommentIcon, MarkerIcon, PageIcon, SectionBreakIcon } from "./drawings";
import { FontFamilyList, FontSizeList } from "./FontLists";
import { contentsSnapshot, SECTION_BREAK_HTML } from "./inserts";
import { ColumnsMenu, StyleMenu, TableMenu } from "./menus";
import { below } from "./popup";
import { shownValues, styleName, type ActiveName } from "./shownValues";
import { PageSetupPanel } from "./PageSetupPanel";
import { ToolButton } from "./ToolButton";
import { speechRecognitionSupported } from "./voice";
import { VoiceTool } from "./VoiceTool";
import "./toolbar.css";

export const OPEN_BIBLIOGRAPHY_EVENT = "tindravel:open-bibliography";

const POPUPS = ["style", "textColor", "highlight", "columns", "table", "pageSetup", "citations"] as const;
type Popup = (typeof POPUPS)[number];
type Chain = ReturnType<Editor["chain"]>;

interface Toggle {
  title: string;
  active: ActiveName;
  run(chain: Chain): Chain;
  face: ReactNode;
}

const icon = (name: IconName) => {
  const Icon = IconSet[name];
  return <Icon />;
};

const MARKS: Toggle[] = [
  { title: "Bold (Ctrl+B)", active: "bold", run: (chain) => chain.toggleBold(), face: <b>B</b> },
  { title: "Italic (Ctrl+I)", active: "italic", run: (chain) => chain.toggleItalic(), face: <i>I</i> },
  { title: "Underline (Ctrl+U)", active: "underline", run: (chain) => chain.toggleUnderline(), face: <u>U</u> },
  { title: "Strikethrough", active: "strike", run: (chain) => chain.toggleStrike(), face: <s>S</s> },
];

const BLOCKS: Toggle[] = [
  { title: "Align Left", active: "alignLeft", run: (chain) => chain.setTextAlign("left"), face: icon("align-left") },
  { title: "Align Center", active: "alignCenter", run: (chain) => chain.setTextAlign("center"), face: icon("align-center") },
  { title: "Align Right", active: "alignRight", run: (chain) => chain.setTextAlign("right"), face: icon("align-right") },
  { title: "Bullet List", active: "bulletList", run: (chain) => chain.toggleBulletList(), face: icon("list") },
  { title: "Numbered List", active: "orderedList", run: (chain) => chain.toggleOrderedList(), face: icon("list-ordered") },
  { title: "Blockquote", active: "blockquote", run: (chain) => chain.toggleBlockquote(), face: icon("quote") },
];

const CODE: Toggle[] = [
  { title: "Inline Code", active: "code", run: (chain) => chain.toggleCode(), face: <span className="tl-tool-glyph">`</span> },
  { title: "Code Block", active: "codeBlock", run: (chain) => chain.toggleCodeBlock(), face: icon("code-2") },
];

// A tool whose pressed state follows the selection: it alone redraws when that state changes.
const ToggleTool = memo(function ToggleTool({ editor, toggle, active }: { editor: Editor; toggle: Toggle; active: boolean }) {
  return (
    <ToolButton title={toggle.title} active={active} onClick={() => toggle.run(editor.chain().focus()).run()}>
      {toggle.face}
    </ToolButton>
  );
});

const ChipPicker = memo(SmartChipPicker);
const Voice = memo(VoiceTool);

function Tray({ label, right = false, children }: { label?: string; right?: boolean; children: ReactNode }) {
  return (
    <div className={`tl-tray${right ? " tl-tray--right" : ""}`}>
      {label && <span className="tl-tray-label">{label}</span>}
      {children}
    </div>
  );
}

const InsertBlocks = memo(function InsertBlocks({ editor }: { editor: Editor }) {
  return (
    <>
      <ToolButton title="Horizontal Rule" onClick={() => editor.chain().focus().setHorizontalRule().run()}>
        <span className="tl-tool-glyph">—</span>
      </ToolButton>
      <ToolButton title="Insert Section Break (Page Break)" onClick={() => editor.chain().focus().insertContent(SECTION_BREAK_HTML).run()}>
        <SectionBreakIcon />
      </ToolButton>
      <ToolButton title="Insert Equation (LaTeX)" onClick={() => editor.chain().focus().insertEquation().run()}>
        {icon("calculator")}
      </ToolButton>
    </>
  );
});

const CiteTray = memo(function CiteTray({ editor, onOpenBibliography }: { editor: Editor; onOpenBibliography(): void }) {
  const insertMergeField = () => {
    const answer = window.prompt(MERGE_FIELD_PROMPT, MERGE_FIELD_SUGGESTION);
    editor.commands.insertMergeField(mergeFieldName(answer));
  };
  const insertContents = () =>
    editor.chain().focus().insertContent(contentsSnapshot(joinSplitHalves(editor.state.doc, pageCuts(editor.state)))).run();
  return (
    <Tray label="Cite">
      <ToolButton title="Insert Table of Contents" onClick={insertContents}>
        {icon("list")}
      </ToolButton>
      <ToolButton title="Open Bibliography" onClick={onOpenBibliography}>
        {icon("library")}
      </ToolButton>
      <ToolButton title="Insert Merge Field" onClick={insertMergeField}>
        <span className="tl-tool-glyph">{"{ }"}</span>
      </ToolButton>
      <ToolButton title="Insert Footnote" onClick={() => editor.chain().focus().insertFootnote().run()}>
        <span className="tl-tool-glyph">¹</span>
      </ToolButton>
    </Tray>
  );
});

const ReviewTray = memo(function ReviewTray({ editor }: { editor: Editor }) {
  const suggesting = useDocumentStore((state) => state.tabs.find((tab) => tab.id === state.activeTabId)?.suggestingMode ?? false);
  const suggestionsShown = useDocumentStore((state) => state.showSuggestingPanel);
  const focused = (action: () => void) => () => {
    editor.commands.focus();
    action();
  };
  return (
    <Tray label="Review">
      <ToolButton title="Toggle Suggesting Mode" active={suggesting} onClick={focused(() => useDocumentStore.getState().toggleSuggestingMode())}>
        {icon("git-compare-arrows")}
      </ToolButton>
      <ToolButton title="Toggle Suggestions Panel" active={suggestionsShown} onClick={focused(() => useDocumentStore.getState().toggleSuggestingPanel())}>
        {icon("check-check")}
      </ToolButton>
      <ToolButton title="Add Comment (Ctrl+Alt+M)" onClick={focused(addComment)}>
        <CommentIcon />
      </ToolButton>
    </Tray>
  );
});

// The formatting ruler above the rich editor. It reads the selection through a selector, so it
// redraws only when something it shows changes, never on every keystroke; then the tools and trays
// whose own state stayed as it was are not drawn again, nor is the bar when the editor around it redraws.
export const EditorToolbar = memo(function EditorToolbar({ editor }: { editor: Editor | null }) {
  return editor ? <Toolbar editor={editor} /> : null;
});

const selectShown = ({ editor }: EditorStateSnapshot<Editor>) => shownValues(editor);

function Toolbar({ editor }: { editor: Editor }) {
  const shown = useEditorState({ editor, selector: selectShown });
  const settingsFont = useDocumentStore((state) => state.settings.noteFontFamily);
  const settingsSize = useDocumentStore((state) => state.settings.noteFontSize);
  const tabFont = useDocumentStore((state) => state.tabs.find((tab) => tab.id === state.activeTabId)?.noteFontFamily);
  const tabSize = useDocumentStore((state) => state.tabs.find((tab) => tab.id === state.activeTabId)?.noteFontSize);

  // Read once: the web view's recogniser does not come and go.
  const [voiceSupported] = useState(speechRecognitionSupported);
  // The open pop-ups, each with where its tool stood when it opened: read then, not while
  // drawing, since a read after an edit would lay the whole document out ahead of its frame.
  const [open, setOpen] = useState<ReadonlyMap<Popup, DOMRect | null>>(() => new Map());
  const anchors = useRef<Partial<Record<Popup, HTMLElement | null>>>({}).current;

  const isOpen = (popup: Popup) => open.has(popup);
  const change = useCallback((popup: Popup, shouldOpen: boolean, closing?: Popup) => {
    const place = shouldOpen ? (anchors[popup]?.getBoundingClientRect() ?? null) : null;
    setOpen((current) => {
      const next = new Map(current);
      if (shouldOpen) next.set(popup, place);
      else next.delete(popup);
      if (closing) next.delete(closing);
      return next;
    });
  }, [anchors]);
  const toggle = (popup: Popup) => change(popup, !open.has(popup));
  const close = useMemo(() => Object.fromEntries(POPUPS.map((popup) => [popup, () => change(popup, false)])) as Record<Popup, () => void>, [change]);
  const openBibliography = useCallback(() => change("citations", true), [change]);
  const anchor = useMemo(
    () =>
      Object.fromEntries(POPUPS.map((popup) => [popup, (element: HTMLElement | null) => void (anchors[popup] = element)])) as Record<
        Popup,
        (element: HTMLElement | null) => void
      >,
    [anchors],
  );
  const placement = (popup: Popup) => open.get(popup) ?? null;
  // The panel closes itself on a press outside it, the press on this tool included; that press
  // must not open it again.
  const pageSetupWasOpen = useRef<boolean | null>(null);

  useEffect(() => {
    window.addEventListener(OPEN_BIBLIOGRAPHY_EVENT, openBibliography);
    return () => window.removeEventListener(OPEN_BIBLIOGRAPHY_EVENT, openBibliography);
  }, [openBibliography]);

  const togglePageSetup = () => {
    change("pageSetup", !(pageSetupWasOpen.current ?? isOpen("pageSetup")));
    pageSetupWasOpen.current = null;
  };
  const run = (command: (chain: Chain) => Chain) => command(editor.chain().focus()).run();
  const tool = (toggle: Toggle) => <ToggleTool key={toggle.title} editor={editor} toggle={toggle} active={shown.active[toggle.active]} />;

  const highlightColor = shown.highlight || DEFAULT_HIGHLIGHT;
  const textColor = shown.color ?? "var(--tv-text)";
  const fontFamily = shown.fontFamily ?? tabFont ?? settingsFont;
  const fontSize = shown.fontSize ?? String(tabSize ?? settingsSize);

  return (
    <>
      <div className="tl-ruler" role="toolbar" aria-label="Formatting">
        <Tray label="Style">
          <span className="tl-anchor">
            <button
              ref={anchor.style}
              type="button"
              title="Paragraph style"
              aria-label="Paragraph style"
              aria-expanded={isOpen("style")}
              className="tl-style-trigger"
              onClick={() => toggle("style")}
            >
              {styleName(shown.headingLevel)} <span className="tl-style-caret">▾</span>
            </button>
            {isOpen("style") && <StyleMenu editor={editor} current={shown.headingLevel} anchor={placement("style")} onClose={close.style} />}
          </span>
          <FontFamilyList editor={editor} value={fontFamily} />
          <FontSizeList editor={editor} value={fontSize} />
        </Tray>

        <Tray label="Text">
          {MARKS.map(tool)}
          <ToolButton ref={anchor.textColor} title="Text Color" onClick={() => change("textColor", true, "highlight")}>
            <span className="tl-color-face" style={{ color: textColor }}>
              <b>A</b>
              <span className="tl-color-bar" style={{ background: textColor }} />
            </span>
          </ToolButton>
          <ToolButton
            ref={anchor.highlight}
            title="Highlight"
            active={shown.highlight !== null}
            onClick={() => run((chain) => chain.toggleHighlight({ color: highlightColor }))}
          >
            <span className="tl-color-face">
              <MarkerIcon size={14} />
              <span className="tl-color-bar" style={{ background: highlightColor === "transparent" ? "var(--tv-border)" : highlightColor }} />
            </span>
          </ToolButton>
          <button type="button" title="Highlight color" aria-label="Highlight color" className="tl-tool tl-tool--narrow" onClick={() => change("highlight", true, "textColor")}>
            ▾
          </button>
          {BLOCKS.map(tool)}
          {isOpen("textColor") && (
            <div style={below(placement("textColor"))}>
              <ColorPicker
                value={shown.color ?? "#000000"}
                presets={TEXT_COLORS}
                onChange={(color) => run((chain) => chain.setColor(color))}
                onReset={() => run((chain) => chain.unsetColor())}
                onClose={close.textColor}
              />
            </div>
          )}
          {isOpen("highlight") && (
            <div style={below(placement("highlight"))}>
              <ColorPicker
                value={highlightColor}
                presets={HIGHLIGHT_COLORS}
                onChange={(color) => run((chain) => chain.toggleHighlight({ color }))}
                onReset={() => run((chain) => chain.unsetHighlight())}
                onClose={close.highlight}
              />
            </div>
          )}
        </Tray>

        <Tray label="Insert">
          {CODE.map(tool)}
          <InsertBlocks editor={editor} />
          <span className="tl-anchor">
            <ToolButton ref={anchor.columns} title="Insert Columns" active={isOpen("columns")} onClick={() => toggle("columns")}>
              {icon("columns-3")}
            </ToolButton>
            {isOpen("columns") && <ColumnsMenu editor={editor} anchor={placement("columns")} onClose={close.columns} />}
          </span>
          <ToolButton ref={anchor.table} title="Table" active={isOpen("table") || shown.active.table} onClick={() => toggle("table")}>
            {icon("table-2")}
          </ToolButton>
          {isOpen("table") && <TableMenu editor={editor} inTable={shown.active.table} anchor={placement("table")} onClose={close.table} />}
          <ChipPicker editor={editor} />
        </Tray>

        <CiteTray editor={editor} onOpenBibliography={openBibliography} />
        <ReviewTray editor={editor} />

        <Tray right>
          <span className="tl-anchor" onMouseDown={() => (pageSetupWasOpen.current = isOpen("pageSetup"))}>
            <ToolButton ref={anchor.pageSetup} title="Page Setup" wide active={isOpen("pageSetup")} onClick={togglePageSetup}>
              <PageIcon size={14} />
              Page
            </ToolButton>
          </span>
          {voiceSupported && <Voice editor={editor} />}
          {isOpen("pageSetup") && <PageSetupPanel anchor={placement("pageSetup")} onClose={close.pageSetup} />}
        </Tray>
      </div>
      {isOpen("citations") && <CitationManager editor={editor} onClose={close.citations} />}
    </>
  );
}
