import { useRef, useState, type ReactNode } from "react";
import { useShallow } from "zustand/react/shallow";
import { BUILT_IN_TEMPLATES, useDocumentStore, type Align, type AppSettings, type DocumentTab } from "../../documents";
import { fontPickerOptions } from "../../documents/fonts";
import { PAGE_VALUE_RANGES } from "../../documents/pageRanges";
import { PAGE_SIZES } from "../../layout/pageSize";
import { useDismiss } from "../../support/useDismiss";
import type { Range } from "../../support/range";
import { cssFontStack } from "../../theme/cssValues";
import { IconSet } from "../../theme/icons";
import { MarginField } from "./MarginField";
import { NumberField } from "./NumberField";
import { SliderField } from "./SliderField";

export interface PageSetupPanelProps {
  onClose: () => void;
  anchor: DOMRect | null;
}

type ShownTab = Omit<DocumentTab, "content" | "savedContent">;

const LINE_HEIGHTS = [1, 1.15, 1.5, 1.75, 2];
// A slider field's minimum and end.
const bounds = ({ min, max }: Range) => ({ min, end: max });
const MARGINS = [
  ["Top", "marginTop", "defaultMarginTop"],
  ["Bottom", "marginBottom", "defaultMarginBottom"],
  ["Left", "marginLeft", "defaultMarginLeft"],
  ["Right", "marginRight", "defaultMarginRight"],
] as const;
const ALIGNS: [Align, string][] = [
  ["left", "Left"],
  ["center", "Center"],
  ["right", "Right"],
];

const placement = (anchor: DOMRect | null) => ({
  top: anchor ? anchor.bottom + 4 : 100,
  right: anchor ? Math.max(8, window.innerWidth - anchor.right) : 8,
});

function Rule({ title }: { title: string }) {
  return (
    <div className="mt-1 flex items-center gap-2 text-[11px] font-semibold uppercase tracking-wide text-tv-text-muted">
      <span>{title}</span>
      <span className="h-px flex-1 bg-tv-border" />
    </div>
  );
}

function Field({ label, children }: { label: ReactNode; children: ReactNode }) {
  return (
    <div className="flex flex-col gap-1">
      <span className="text-[12px] text-tv-text-secondary">{label}</span>
      {children}
    </div>
  );
}

// The typography and page values of the active rich document, each written as it changes.
export function PageSetupPanel({ onClose, anchor }: PageSetupPanelProps) {
  // Without its text, so that typing does not redraw the dialog.
  const tab = useDocumentStore(
    useShallow((state): ShownTab | null => {
      const found = state.tabs.find((entry) => entry.id === state.activeTabId);
      if (!found) return null;
      const { content: _content, savedContent: _saved, ...rest } = found;
      return rest;
    }),
  );
  const settings = useDocumentStore((state) => state.settings);
  const panel = useRef<HTMLDivElement>(null);
  useDismiss(() => panel.current, onClose);
  if (!tab) return null;
  return (
    <div
      ref={panel}
      role="dialog"
      aria-label="Page Setup"
      className="fixed z-50 flex w-[340px] flex-col rounded-lg border border-tv-border bg-tv-surface text-tv-text shadow-2xl"
      style={placement(anchor)}
    >
      <div className="flex items-center border-b border-tv-border px-3 py-2">
        <span className="flex-1 text-[13px] font-semibold">Page Setup</span>
        <button type="button" className="editor-btn editor-btn--icon" title="Close" aria-label="Close" onClick={onClose}>
          <IconSet.x />
        </button>
      </div>
      <div className="flex max-h-[70vh] flex-col gap-3 overflow-y-auto p-3">
        <PageSetupBody tab={tab} settings={settings} />
      </div>
    </div>
  );
}

function PageSetupBody({ tab, settings }: { tab: ShownTab; settings: AppSettings }) {
  const store = useDocumentStore.getState;
  const write = (changes: Partial<DocumentTab>) => store().updateDocSettings(tab.id, changes);
  const [template, setTemplate] = useState("");
  const fonts = fontPickerOptions(settings.customFonts, settings.importedFonts);
  const font = tab.noteFontFamily ?? settings.noteFontFamily;
  const lineHeight = tab.lineHeight ?? settings.lineHeight;
  const lineSlider = Math.round(lineHeight * 100);

  return (
    <>
      <Rule title="Typography" />
      <Field label="Template">
        <select
          className="tl-select h-8"
          aria-label="Template"
          value={template}
          onChange={(event) => {
            setTemplate(event.target.value);
            store().applyTemplate(tab.id, event.target.value);
          }}
        >
          <option value="" disabled>
            Apply template...
          </option>
          {BUILT_IN_TEMPLATES.map((entry) => (
            <option key={entry.id} value={entry.id}>
              {entry.name}
            </option>
          ))}
          {settings.templates.map((entry) => (
            <option key={entry.id} value={entry.id}>
              {`${entry.name} (custom)`}
            </option>
          ))}
        </select>
      </Field>
      <Field label="Document Font">
        <select
          className="tl-select h-8"
          aria-label="Document Font"
          value={fonts.some((option) => option.value === font) ? font : ""}
          onChange={(event) => write({ noteFontFamily: event.target.value })}
        >
          <option value="" disabled hidden />
          {fonts.map((option) => (
            <option key={option.value} value={option.value} style={{ fontFamily: cssFontStack(option.value) ?? undefined }}>
              {option.label}
            </option>
          ))}
        </select>
      </Field>
      <SliderField
        label="Font Size"
        value={tab.noteFontSize ?? settings.noteFontSize}
        {...bounds(PAGE_VALUE_RANGES.noteFontSize)}
        step={1}
        unit="px"
        onChange={(value) => write({ noteFontSize: value })}
      />
      <Field label={`Line Height: ${lineHeight.toFixed(2)}`}>
        <div className="flex gap-1">
          {LINE_HEIGHTS.map((value) => (
            <button
              key={value}
              type="button"
              className={`editor-btn flex-1 justify-center ${Math.abs(lineHeight - value) <= 0.01 ? "is-active" : ""}`}
              onClick={() => write({ lineHeight: value })}
            >
              {value}
            </button>
          ))}
        </div>
        <div className="flex items-center gap-2">
          <input
            type="range"
            className="min-w-0 flex-1"
            aria-label="Line Height"
            min={100}
            max={Math.max(PAGE_VALUE_RANGES.lineHeight.max * 100, lineSlider + 5)}
            step={5}
            value={lineSlider}
            onChange={(event) => write({ lineHeight: Number(event.target.value) / 100 })}
          />
          <NumberField label="Line Height" value={lineHeight} min={PAGE_VALUE_RANGES.lineHeight.min} step={0.05} decimals={2} onChange={(value) => write({ lineHeight: value })} />
        </div>
      </Field>
      <SliderField
        label="Paragraph Spacing"
        value={tab.paragraphSpacing ?? settings.paragraphSpacing}
        {...bounds(PAGE_VALUE_RANGES.paragraphSpacing)}
        step={1}
        unit="px"
        onChange={(value) => write({ paragraphSpacing: value })}
      />
      <SliderField
        label="First Line Indent"
        value={tab.firstLineIndent ?? settings.firstLineIndent}
        {...bounds(PAGE_VALUE_RANGES.firstLineIndent)}
        step={1}
        unit="px"
        onChange={(value) => write({ firstLineIndent: value })}
      />
      <Rule title="Page Layout" />
      {tab.docMode === "doc" ? <DocumentPage tab={tab} settings={settings} write={write} /> : <NotePage tab={tab} settings={settings} write={write} />}
      <Rule title="Actions" />
      <Actions />
    </>
  );
}

interface SectionProps {
  tab: ShownTab;
  settings: AppSettings;
  write(changes: Partial<DocumentTab>): void;
}

function DocumentPage({ tab, settings, write }: SectionProps) {
  return (
    <>
      <Field label="Page Size">
        <select
          className="tl-select h-8"
          aria-label="Page Size"
          value={tab.pageSize ?? settings.defaultPageSize}
          onChange={(event) => write({ pageSize: event.target.value })}
        >
          {Object.entries(PAGE_SIZES).map(([id, size]) => (
            <option key={id} value={id}>
              {size.label}
            </option>
          ))}
        </select>
      </Field>
      <Field label="Margins (inches)">
        <div className="grid grid-cols-2 gap-2">
          {MARGINS.map(([label, key, fallback]) => (
            <MarginField key={key} label={label} value={tab[key] ?? settings[fallback]} onChange={(value) => write({ [key]: value })} />
          ))}
        </div>
      </Field>
      <Field label="Header & Footer">
        <TextWithAlign
          label="Header"
          placeholder="Header text..."
          text={tab.headerText ?? ""}
          align={tab.headerAlign ?? "center"}
          onText={(headerText) => write({ headerText })}
          onAlign={(headerAlign) => write({ headerAlign })}
        />
        <TextWithAlign
          label="Footer"
          placeholder="Footer text... ({page} / {pages})"
          text={tab.footerText ?? ""}
          align={tab.footerAlign ?? "center"}
          onText={(footerText) => write({ footerText })}
          onAlign={(footerAlign) => write({ footerAlign })}
        />
        <span className="text-[11px] text-tv-text-muted">Use {"{page}"} for current page, {"{pages}"} for total pages.</span>
      </Field>
    </>
  );
}

interface TextWithAlignProps {
  label: string;
  placeholder: string;
  text: string;
  align: Align;
  onText(text: string): void;
  onAlign(align: Align): void;
}

function TextWithAlign({ label, placeholder, text, align, onText, onAlign }: TextWithAlignProps) {
  return (
    <div className="flex gap-2">
      <input className="tl-select h-8 min-w-0 flex-1" aria-label={`${label} text`} placeholder={placeholder} value={text} onChange={(event) => onText(event.target.value)} />
      <select className="tl-select h-8" aria-label={`${label} alignment`} value={align} onChange={(event) => onAlign(event.target.value as Align)}>
        {ALIGNS.map(([value, name]) => (
          <option key={value} value={value}>
            {name}
          </option>
        ))}
      </select>
    </div>
  );
}

function NotePage({ tab, settings, write }: SectionProps) {
  return (
    <>
      <SliderField label="Page Width" value={tab.pageWidth ?? settings.pageWidth} {...bounds(PAGE_VALUE_RANGES.pageWidth)} step={10} unit="px" onChange={(value) => write({ pageWidth: value })} />
      <SliderField
        label="Horizontal Margins"
        value={tab.pagePaddingX ?? settings.pagePaddingX}
        {...bounds(PAGE_VALUE_RANGES.pagePaddingX)}
        step={1}
        unit="px"
        onChange={(value) => write({ pagePaddingX: value })}
      />
      <SliderField
        label="Vertical Margins"
        value={tab.pagePaddingY ?? settings.pagePaddingY}
        {...bounds(PAGE_VALUE_RANGES.pagePaddingY)}
        step={1}
        unit="px"
        onChange={(value) => write({ pagePaddingY: value })}
      />
    </>
  );
}

function Actions() {
  const store = useDocumentStore.getState;
  const [naming, setNaming] = useState(false);
  const [name, setName] = useState("");
  const save = () => {
    const trimmed = name.trim();
    if (trimmed === "") return;
    store().saveDocAsTemplate(trimmed);
    setName("");
    setNaming(false);
  };
  return (
    <div className="flex flex-col gap-2">
      <button
        type="button"
        className="editor-btn justify-center"
        title="Push this document's typography settings to all open rich-text tabs"
        onClick={() => store().applyDocSettingsToAllTabs()}
      >
        Apply to All Tabs
      </button>
      <button
        type="button"
        className="editor-btn justify-center"
        title="Save this document's typography settings as the default for new documents"
        onClick={() => store().saveDocAsDefault()}
      >
        Set as Default
      </button>
      {naming ? (
        <div className="flex gap-2">
          <input
            autoFocus
            className="tl-select h-8 min-w-0 flex-1"
            aria-label="Template name"
            placeholder="Template name"
            value={name}
            onChange={(event) => setName(event.target.value)}
            onKeyDown={(event) => {
              if (event.key === "Enter") save();
              else if (event.key === "Escape") {
                // The field takes this Escape; the dialog stays open.
                event.stopPropagation();
                setNaming(false);
              }
            }}
          />
          <button type="button" className="editor-btn editor-btn--primary" onClick={save}>
            Save
          </button>
        </div>
      ) : (
        <button type="button" className="editor-btn justify-center" onClick={() => setNaming(true)}>
          Save as Template...
        </button>
      )}
    </div>
  );
}
