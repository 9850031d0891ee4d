import { Editor } from "@tiptap/core";
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { NOTE_PLACEHOLDER, richExtensions } from "../rich/richExtensions";
import { SmartChipPicker } from "./SmartChipPicker";
import { localDateText } from "./smartChips";

let editor: Editor;
beforeEach(() => {
  editor = new Editor({ extensions: richExtensions(NOTE_PLACEHOLDER), content: "<p>Hello</p>" });
  editor.commands.setTextSelection(6);
});
afterEach(() => {
  cleanup();
  editor.destroy();
});

const tool = () => screen.getByTitle("Insert Smart Chip");
const popup = () => screen.queryByRole("dialog", { name: "Insert Smart Chip" });
const chips = () => {
  const found: Record<string, unknown>[] = [];
  editor.state.doc.descendants((node) => {
    if (node.type.name === "smartChip") found.push({ ...node.attrs });
  });
  return found;
};

describe("smart chip picker", () => {
  it("lists the kinds, inserts a trimmed mention, then returns to the list with the text cleared", () => {
    render(<SmartChipPicker editor={editor} />);
    fireEvent.click(tool());
    expect(tool().className).toContain("is-active");
    expect(Array.from(popup()!.querySelectorAll("button")).map((b) => b.textContent)).toEqual(["Mention (@)", "Date", "Link"]);

    fireEvent.click(screen.getByText("Mention (@)"));
    expect(screen.getByText("Name")).toBeTruthy();
    const input = screen.getByPlaceholderText("Enter name...");
    expect(document.activeElement).toBe(input);
    fireEvent.change(input, { target: { value: "   " } });
    fireEvent.click(screen.getByText("Insert"));
    expect(chips()).toEqual([]);
    expect(popup()).toBeTruthy();

    fireEvent.change(input, { target: { value: "  Ada  " } });
    fireEvent.submit(input.closest("form")!);
    expect(chips()).toEqual([{ chipType: "mention", value: "Ada", display: "@Ada" }]);
    expect(popup()).toBeNull();

    fireEvent.click(tool());
    fireEvent.click(screen.getByText("Mention (@)"));
    expect((screen.getByPlaceholderText("Enter name...") as HTMLInputElement).value).toBe("");
  });

  it("keeps typed text over Escape and an outside press, and clears it on Back", () => {
    render(<SmartChipPicker editor={editor} />);
    fireEvent.click(tool());
    fireEvent.click(screen.getByText("Link"));
    expect(screen.getByText("URL")).toBeTruthy();
    fireEvent.change(screen.getByPlaceholderText("https://..."), { target: { value: "example.org/a" } });

    fireEvent.keyDown(document, { key: "Escape" });
    expect(popup()).toBeNull();
    fireEvent.click(tool());
    expect(screen.getByText("Mention (@)")).toBeTruthy();
    fireEvent.mouseDown(document.body);
    expect(popup()).toBeNull();

    fireEvent.click(tool());
    fireEvent.click(screen.getByText("Link"));
    expect((screen.getByPlaceholderText("https://...") as HTMLInputElement).value).toBe("example.org/a");
    fireEvent.click(screen.getByText("Back"));
    fireEvent.click(screen.getByText("Link"));
    expect((screen.getByPlaceholderText("https://...") as HTMLInputElement).value).toBe("");
  });

  it("starts the date at today on the local calendar and inserts nothing for an emptied date", () => {
    render(<SmartChipPicker editor={editor} />);
    fireEvent.click(tool());
    fireEvent.click(screen.getByText("Date"));
    const input = screen.getByDisplayValue(localDateText()) as HTMLInputElement;
    fireEvent.change(input, { target: { value: "" } });
    fireEvent.click(screen.getByText("Insert"));
    expect(chips()).toEqual([]);

    fireEvent.change(input, { target: { value: "2026-03-01" } });
    fireEvent.click(screen.getByText("Insert"));
    const [chip] = chips();
    expect(chip).toMatchObject({ chipType: "date", value: "2026-03-01" });
    expect(chip.display).not.toContain("Invalid");
    fireEvent.click(tool());
    fireEvent.click(screen.getByText("Date"));
    expect((screen.getByDisplayValue("2026-03-01") as HTMLInputElement).type).toBe("date");
  });

  it("does nothing without an editor", () => {
    render(<SmartChipPicker editor={null} />);
    fireEvent.click(tool());
    fireEvent.click(screen.getByText("Mention (@)"));
    fireEvent.change(screen.getByPlaceholderText("Enter name..."), { target: { value: "Ada" } });
    fireEvent.click(screen.getByText("Insert"));
    expect(popup()).toBeTruthy();
  });
});
