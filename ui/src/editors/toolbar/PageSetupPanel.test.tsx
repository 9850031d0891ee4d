import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useDocumentStore, type DocumentTab } from "../../documents";
import { NumberField } from "./NumberField";
import { readNumber } from "./numberInput";
import { PageSetupPanel } from "./PageSetupPanel";
import { SliderField } from "./SliderField";

const ID = "/w/a.tgd";

function openEntry(extra: Partial<DocumentTab> = {}) {
  const entry = { id: ID, filePath: ID, content: "", savedContent: "", language: "tindravel", docMode: "note", ...extra } as DocumentTab;
  useDocumentStore.setState({ tabs: [entry], activeTabId: ID });
}
const entry = () => useDocumentStore.getState().tabs[0];
const select = (name: string) => screen.getByRole("combobox", { name }) as HTMLSelectElement;
const slider = (name: string) => screen.getByRole("slider", { name }) as HTMLInputElement;

// Clicks the value's button, types into the field that replaces it and ends with `key`.
// The field also reports leaving it as it goes, as a web view may: that changes nothing more.
function typeInto(name: string, text: string, key: "Enter" | "Escape" | "blur" = "Enter") {
  fireEvent.click(screen.getByRole("button", { name }));
  const field = screen.getByRole("textbox", { name });
  fireEvent.change(field, { target: { value: text } });
  act(() => {
    if (key !== "blur") fireEvent.keyDown(field, { key });
    fireEvent.blur(field);
  });
}

beforeEach(() => useDocumentStore.setState(useDocumentStore.getInitialState(), true));
afterEach(cleanup);

describe("reading a typed number", () => {
  it.each([
    ["12", 12], [" 1.5 ", 1.5], [".5", 0.5], ["-3", -3], ["1e2", 100],
    ["", null], ["   ", null], ["abc", null], ["12px", null], ["Infinity", null], ["1e999", null], ["0x10", null], ["1,5", null],
  ])("%j gives %s", (text, value) => {
    expect(readNumber(text)).toBe(value);
  });
});

describe("NumberField", () => {
  function field(props: { value: number; min: number; step: number; decimals?: number }) {
    const onChange = vi.fn();
    render(<NumberField label="Value" onChange={onChange} {...props} />);
    return onChange;
  }

  it.each([
    ["a number", "120", "Enter", 120],
    ["below the minimum", "3", "Enter", 8],
    ["on leaving the field", "30", "blur", 30],
    ["letters", "abc", "Enter", null],
    ["nothing", "", "Enter", null],
    ["Infinity", "Infinity", "Enter", null],
    ["a unit", "12px", "Enter", null],
    ["Escape", "30", "Escape", null],
  ] as const)("writes %s as %s", (_name, text, key, written) => {
    const onChange = field({ value: 17, min: 8, step: 1 });
    typeInto("Value", text, key);
    expect(onChange.mock.calls).toEqual(written === null ? [] : [[written]]);
    expect(screen.getByRole("button", { name: "Value" }).textContent).toBe("17");
  });

  it.each([
    ["up", 1.7, -100, 1.75],
    ["down", 1.7, 100, 1.65],
    ["down at the floor", 0.5, 100, 0.5],
    ["down near the floor", 0.52, 100, 0.5],
  ])("the wheel %s from %s", (_name, value, deltaY, written) => {
    const onChange = field({ value, min: 0.5, step: 0.05, decimals: 2 });
    fireEvent.wheel(screen.getByRole("button", { name: "Value" }), { deltaY });
    expect(onChange).toHaveBeenCalledWith(written);
  });

  it("shows its decimals and the edit tooltip", () => {
    field({ value: 1, min: 0, step: 0.125, decimals: 3 });
    const button = screen.getByRole("button", { name: "Value" });
    expect([button.textContent, button.title]).toEqual(["1.000", "Click to edit, scroll to adjust"]);
  });
});

describe("SliderField", () => {
  it.each([
    [17, "72"],
    [72, "73"],
    [120, "121"],
  ])("at %i px the slider ends at %s", (value, end) => {
    render(<SliderField label="Font Size" value={value} min={8} end={72} step={1} unit="px" onChange={() => undefined} />);
    expect([slider("Font Size").min, slider("Font Size").max, slider("Font Size").value]).toEqual(["8", end, String(value)]);
  });
});

describe("PageSetupPanel", () => {
  it("draws nothing without an active document", () => {
    const { container } = render(<PageSetupPanel onClose={() => undefined} anchor={null} />);
    expect(container.innerHTML).toBe("");
  });

  it("sits under its anchor, right edges kept apart as the anchor's", () => {
    openEntry();
    const anchor = { bottom: 40, right: window.innerWidth - 30 } as DOMRect;
    render(<PageSetupPanel onClose={() => undefined} anchor={anchor} />);
    const dialog = screen.getByRole("dialog", { name: "Page Setup" });
    expect([dialog.style.top, dialog.style.right]).toEqual(["44px", "30px"]);
    cleanup();
    render(<PageSetupPanel onClose={() => undefined} anchor={null} />);
    expect([screen.getByRole("dialog").style.top, screen.getByRole("dialog").style.right]).toEqual(["100px", "8px"]);
  });

  it("applies a template and keeps showing it; user templates are marked", () => {
    openEntry();
    useDocumentStore.getState().updateSettings({
      templates: [{ ...useDocumentStore.getState().settings, id: "tpl-user-1", name: "Mine", builtIn: false }],
    });
    render(<PageSetupPanel onClose={() => undefined} anchor={null} />);
    const options = Array.from(select("Template").options);
    expect([options[0].textContent, options[0].disabled, options.length]).toEqual(["Apply template...", true, 50]);
    expect(options[49].textContent).toBe("Mine (custom)");
    fireEvent.change(select("Template"), { target: { value: "tpl-legal" } });
    expect(entry()).toMatchObject({ noteFontFamily: "Times New Roman, serif", noteFontSize: 16, lineHeight: 2, paragraphSpacing: 0, firstLineIndent: 36 });
    expect(select("Template").value).toBe("tpl-legal");
    expect(select("Document Font").value).toBe("Times New Roman, serif");
    expect(screen.getByText("Line Height: 2.00")).toBeTruthy();
    expect(screen.getByRole("button", { name: "2" }).className).toContain("is-active");
  });

  it("chooses no font for a stack the list lacks, and lists the user's fonts", () => {
    openEntry({ noteFontFamily: "Cambria, Georgia, serif" });
    useDocumentStore.getState().updateSettings({ customFonts: ["House"], importedFonts: [{ name: "Drop" }] });
    render(<PageSetupPanel onClose={() => undefined} anchor={null} />);
    expect(select("Document Font").value).toBe("");
    expect(select("Document Font").selectedOptions[0].textContent).toBe("");
    fireEvent.change(select("Document Font"), { target: { value: '"Drop", sans-serif' } });
    expect(entry().noteFontFamily).toBe('"Drop", sans-serif');
    expect(select("Document Font").selectedOptions[0].textContent).toBe("Drop");
  });

  it("writes typed sizes and line heights; the line-height slider shows hundredths", () => {
    openEntry({ lineHeight: 1.7 });
    render(<PageSetupPanel onClose={() => undefined} anchor={null} />);
    expect([slider("Line Height").value, slider("Line Height").max]).toEqual(["170", "300"]);
    typeInto("Font Size", "120");
    expect([entry().noteFontSize, slider("Font Size").max]).toEqual([120, "121"]);
    typeInto("Font Size", "3");
    expect(entry().noteFontSize).toBe(8);
    typeInto("Font Size", "abc");
    expect(entry().noteFontSize).toBe(8);
    fireEvent.change(slider("Line Height"), { target: { value: "215" } });
    expect(entry().lineHeight).toBe(2.15);
    typeInto("Line Height", "4");
    expect([entry().lineHeight, slider("Line Height").max]).toEqual([4, "405"]);
  });

  it.each([
    ["note", ["Page Width", "Horizontal Margins", "Vertical Margins"], ["Page Size"]],
    ["doc", ["Page Size", "Top", "Bottom", "Left", "Right", "Header text", "Footer alignment"], ["Page Width"]],
  ] as const)("shows the %s layout's page section", (docMode, shown, hidden) => {
    openEntry({ docMode });
    render(<PageSetupPanel onClose={() => undefined} anchor={null} />);
    for (const name of shown) expect(screen.getAllByLabelText(name).length).toBeGreaterThan(0);
    for (const name of hidden) expect(screen.queryAllByLabelText(name)).toEqual([]);
  });

  it("edits document layout's page values, falling back to the settings' defaults", () => {
    openEntry({ docMode: "doc" });
    render(<PageSetupPanel onClose={() => undefined} anchor={null} />);
    expect([select("Page Size").value, screen.getByRole("button", { name: "Top" }).textContent]).toEqual(["letter", "1.000"]);
    typeInto("Top", "6");
    typeInto("Bottom", "-2");
    fireEvent.change(select("Page Size"), { target: { value: "a4" } });
    fireEvent.change(screen.getByPlaceholderText("Footer text... ({page} / {pages})"), { target: { value: "{page} / {pages}" } });
    fireEvent.change(select("Footer alignment"), { target: { value: "right" } });
    expect(entry()).toMatchObject({ marginTop: 6, marginBottom: 0, pageSize: "a4", footerText: "{page} / {pages}", footerAlign: "right" });
    expect(screen.getByText("Use {page} for current page, {pages} for total pages.")).toBeTruthy();
  });

  it("saves a template under a trimmed name; blank names and Escape save nothing", () => {
    openEntry({ noteFontSize: 21 });
    const onClose = vi.fn();
    render(<PageSetupPanel onClose={onClose} anchor={null} />);
    const templates = () => useDocumentStore.getState().settings.templates;
    fireEvent.click(screen.getByRole("button", { name: "Save as Template..." }));
    const name = screen.getByPlaceholderText("Template name");
    expect(document.activeElement).toBe(name);
    fireEvent.keyDown(name, { key: "Enter" });
    expect(templates()).toEqual([]);
    fireEvent.keyDown(name, { key: "Escape" });
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole("button", { name: "Save as Template..." }));
    fireEvent.change(screen.getByPlaceholderText("Template name"), { target: { value: "  Wide body  " } });
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    expect(templates()).toMatchObject([{ name: "Wide body", noteFontSize: 21, builtIn: false }]);
    expect(screen.getByRole("button", { name: "Save as Template..." })).toBeTruthy();
    expect(Array.from(select("Template").options).pop()!.textContent).toBe("Wide body (custom)");
  });

  it("closes on a press outside, on Escape and on its cross, not on a press inside", () => {
    openEntry();
    const onClose = vi.fn();
    render(<PageSetupPanel onClose={onClose} anchor={null} />);
    fireEvent.mouseDown(screen.getByText("Page Setup"));
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.mouseDown(document.body);
    fireEvent.keyDown(document, { key: "Escape" });
    fireEvent.click(within(screen.getByRole("dialog")).getByTitle("Close"));
    expect(onClose).toHaveBeenCalledTimes(3);
  });

  it("follows store changes made elsewhere", () => {
    openEntry();
    render(<PageSetupPanel onClose={() => undefined} anchor={null} />);
    act(() => useDocumentStore.getState().updateDocSettings(ID, { paragraphSpacing: 30 }));
    expect(screen.getByRole("button", { name: "Paragraph Spacing" }).textContent).toBe("30");
  });
});
