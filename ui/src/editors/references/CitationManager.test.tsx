import { Editor } from "@tiptap/core";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { NOTE_PLACEHOLDER, richExtensions } from "../rich/richExtensions";
import { CitationManager, NOTHING_RECOGNISED } from "./CitationManager";
import { EditorToolbar, OPEN_BIBLIOGRAPHY_EVENT } from "../toolbar/EditorToolbar";
import { useCitationLibrary } from "./library";

const BIBTEX = `@article{a,
  title={Deep Sea Fish},
  author={Smith, John and Doe, Jane},
  year={2020},
  journal={Marine Letters}
}
@book{b,
  title={Mountain Goats},
  author={Smith, Anna},
  year={n.d.},
  publisher={Hill Press}
}`;

const WAIT = { timeout: 15000 };
vi.setConfig({ testTimeout: 30000 });

let editor: Editor;
beforeEach(() => {
  useCitationLibrary.setState({ entries: [] });
  editor = new Editor({ extensions: richExtensions(NOTE_PLACEHOLDER), content: "<p>Text</p>" });
});
afterEach(() => {
  cleanup();
  editor.destroy();
});

const button = (name: string) => screen.getByRole("button", { name });
const importBox = () => screen.queryByPlaceholderText(/@article\{smith2020,/);

async function importSample() {
  fireEvent.click(button("Import BibTeX"));
  fireEvent.change(importBox()!, { target: { value: BIBTEX } });
  fireEvent.click(button("Import Entries"));
  await screen.findByText("2 items", {}, WAIT);
}

const nodesOf = (name: string) => {
  const found: Record<string, unknown>[] = [];
  editor.state.doc.descendants((node) => {
    if (node.type.name === name) found.push({ ...node.attrs });
  });
  return found;
};

describe("citation manager", () => {
  it("imports BibTeX, lists the entries, and inserts citations and a bibliography while it stays open", async () => {
    const onClose = vi.fn();
    render(<CitationManager editor={editor} onClose={onClose} />);
    expect(screen.getByText("0 items")).toBeTruthy();
    expect(screen.getByText("No matching entries. Import BibTeX or adjust your search.")).toBeTruthy();

    fireEvent.click(button("Import BibTeX"));
    expect(button("Import Entries").hasAttribute("disabled")).toBe(true);
    fireEvent.change(importBox()!, { target: { value: " \n " } });
    expect(button("Import Entries").hasAttribute("disabled")).toBe(true);
    fireEvent.click(button("Close"));
    await importSample();
    expect(importBox()).toBeNull();
    expect(screen.getByText("Smith, John, Doe, Jane (2020)")).toBeTruthy();
    expect(screen.getByText("Smith2020")).toBeTruthy();
    expect(screen.getByText("SmithNaN")).toBeTruthy();

    editor.commands.setTextSelection(5);
    const inserts = screen.getAllByRole("button", { name: "Insert" });
    fireEvent.click(inserts[0]);
    fireEvent.click(inserts[1]);
    expect(nodesOf("citation")).toEqual([
      { citeKey: "Smith2020", author: "Smith et al.", year: "2020", title: "Deep Sea Fish", source: "Marine Letters" },
      { citeKey: "SmithNaN", author: "Smith", year: String(new Date().getFullYear()), title: "Mountain Goats", source: "Hill Press" },
    ]);
    fireEvent.click(button("Insert Bibliography Block"));
    expect(nodesOf("bibliography")).toHaveLength(1);
    expect(onClose).not.toHaveBeenCalled();
  });

  it("keeps text in which nothing is recognised, with a word that nothing was found", async () => {
    render(<CitationManager editor={editor} onClose={() => undefined} />);
    const unclosed = "@article{a,\n title={T}}";
    fireEvent.click(button("Import BibTeX"));
    fireEvent.change(importBox()!, { target: { value: unclosed } });
    fireEvent.click(button("Import Entries"));
    await screen.findByText(NOTHING_RECOGNISED, {}, WAIT);
    expect((importBox() as HTMLTextAreaElement).value).toBe(unclosed);
    expect(screen.getByText("0 items")).toBeTruthy();
    fireEvent.change(importBox()!, { target: { value: `${unclosed}\n` } });
    expect(screen.queryByText(NOTHING_RECOGNISED)).toBeNull();
  });

  it("searches the library and shows every style with the first chosen", async () => {
    render(<CitationManager editor={editor} onClose={() => undefined} />);
    await importSample();
    const search = screen.getByPlaceholderText("Search title, author, journal, or key…");
    fireEvent.change(search, { target: { value: "jane doe" } });
    expect(screen.getByText("Deep Sea Fish")).toBeTruthy();
    expect(screen.queryByText("Mountain Goats")).toBeNull();
    fireEvent.change(search, { target: { value: "zebra" } });
    expect(screen.getByText("No matching entries. Import BibTeX or adjust your search.")).toBeTruthy();

    const styles = screen.getByTitle("Citation style (for preview)") as HTMLSelectElement;
    expect([...styles.options].map((option) => option.textContent)).toEqual([
      "APA 7th Edition",
      "MLA 9th Edition",
      "Chicago/Turabian",
      "IEEE",
      "Harvard",
      "Vancouver",
    ]);
    expect(styles.value).toBe("apa7");
  });

  it("inserts nothing without an editor", async () => {
    render(<CitationManager editor={null} onClose={() => undefined} />);
    await importSample();
    fireEvent.click(screen.getAllByRole("button", { name: "Insert" })[0]);
    fireEvent.click(button("Insert Bibliography Block"));
    expect(screen.getByRole("dialog", { name: "Bibliography" })).toBeTruthy();
  });

  it("opens from the toolbar on the window event and closes on Escape or a press on the backdrop, not inside", () => {
    render(<EditorToolbar editor={editor} />);
    expect(screen.queryByRole("dialog")).toBeNull();
    act(() => void window.dispatchEvent(new Event(OPEN_BIBLIOGRAPHY_EVENT)));
    const dialog = screen.getByRole("dialog", { name: "Bibliography" });
    fireEvent.mouseDown(dialog);
    fireEvent.keyDown(document, { key: "Escape" });
    expect(screen.queryByRole("dialog")).toBeNull();

    act(() => void window.dispatchEvent(new CustomEvent(OPEN_BIBLIOGRAPHY_EVENT, { detail: null })));
    fireEvent.mouseDown(screen.getByRole("dialog").parentElement!);
    expect(screen.queryByRole("dialog")).toBeNull();

    // An Escape in the dialog stays there: the shell does not see it.
    const shellKeys = vi.fn();
    window.addEventListener("keydown", shellKeys);
    act(() => void window.dispatchEvent(new Event(OPEN_BIBLIOGRAPHY_EVENT)));
    fireEvent.keyDown(screen.getByPlaceholderText("Search title, author, journal, or key…"), { key: "Escape" });
    window.removeEventListener("keydown", shellKeys);
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(shellKeys).not.toHaveBeenCalled();
  });
});
