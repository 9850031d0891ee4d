import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { type DocumentTab, useDocumentStore } from "../../documents";
import { NoteHeader } from "../rich/NoteHeader";
import { PageIconPicker } from "./PageIconPicker";
import { PAGE_ICON_CATEGORIES } from "./pageIcons";

afterEach(() => {
  cleanup();
  useDocumentStore.setState(useDocumentStore.getInitialState(), true);
});

// One whole emoji as Unicode lists it, joined sequences included.
const ONE_EMOJI = new RegExp("^\\p{RGI_Emoji}$", "v");

describe("page icons", () => {
  it("are six categories of sixteen distinct single figures", () => {
    expect(PAGE_ICON_CATEGORIES.map((category) => category.label)).toEqual(["Documents", "Objects", "Symbols", "Nature", "People", "Food"]);
    const all = PAGE_ICON_CATEGORIES.flatMap((category) => category.emojis);
    expect(all).toHaveLength(96);
    expect(new Set(all).size).toBe(96);
    expect(all.filter((emoji) => !ONE_EMOJI.test(emoji))).toEqual([]);
  });

  it.each([
    [2, "\u{1F4BB}"],
    [3, "\u{1F52C}"],
    [4, "\u{1F3A8}"],
    [5, "\u{1F3EB}"],
    [6, "\u2695\uFE0F"],
    [7, "\u{1F527}"],
    [13, "\u{1F680}"],
    [14, "\u2708\uFE0F"],
  ])("person %i is joined to %s", (index, tool) => {
    expect(PAGE_ICON_CATEGORIES[4].emojis[index]).toBe(`\u{1F9D1}\u200D${tool}`);
  });
});

describe("page icon picker", () => {
  function open(currentIcon?: string) {
    const onSelect = vi.fn();
    const onClose = vi.fn();
    render(
      <div>
        <button type="button">outside</button>
        <span>
          <button type="button">anchor</button>
          <PageIconPicker currentIcon={currentIcon} onSelect={onSelect} onClose={onClose} />
        </span>
      </div>,
    );
    return { onSelect, onClose, picker: screen.getByRole("dialog", { name: "Page Icon" }) };
  }

  it("lists the categories in order and chooses an icon", () => {
    const { onSelect, picker } = open();
    expect(within(picker).getAllByRole("group").map((group) => group.getAttribute("aria-label"))).toEqual(PAGE_ICON_CATEGORIES.map((c) => c.label));
    expect(within(screen.getByRole("group", { name: "People" })).getAllByRole("button")).toHaveLength(16);
    expect(within(picker).queryByRole("button", { name: "Remove" })).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "\u{1F9D1}\u200D\u{1F680}" }));
    expect(onSelect).toHaveBeenCalledWith("\u{1F9D1}\u200D\u{1F680}");
  });

  it("marks the current icon and removes it", () => {
    const { onSelect, picker } = open("\u{1F525}");
    expect(within(picker).getAllByRole("button", { pressed: true }).map((button) => button.textContent)).toEqual(["\u{1F525}"]);
    fireEvent.click(within(picker).getByRole("button", { name: "Remove" }));
    expect(onSelect).toHaveBeenCalledWith(null);
  });

  it.each([
    ["Escape", () => fireEvent.keyDown(document, { key: "Escape" }), 1],
    ["a press outside", () => fireEvent.mouseDown(screen.getByRole("button", { name: "outside" })), 1],
    ["a press inside", () => fireEvent.mouseDown(screen.getByRole("group", { name: "Food" })), 0],
    ["a press on its anchor's button", () => fireEvent.mouseDown(screen.getByRole("button", { name: "anchor" })), 0],
  ])("%s closes it %i times", (_, press, closes) => {
    const { onClose } = open();
    press();
    expect(onClose).toHaveBeenCalledTimes(closes);
  });
});

describe("note header icon", () => {
  it("opens the picker, stores the choice on the tab and removes it", () => {
    const tab = { id: "/w/a.tindravel", filePath: "/w/a.tindravel", docMode: "note" } as DocumentTab;
    useDocumentStore.setState({ tabs: [tab], activeTabId: tab.id });
    const Header = () => <NoteHeader tabId={tab.id} mirror={useDocumentStore((state) => state.tabs[0])} />;
    render(<Header />);
    const icon = () => screen.getByRole("button", { name: /icon/ });
    const pageIcon = () => useDocumentStore.getState().tabs[0].pageIcon;

    fireEvent.click(screen.getByRole("button", { name: "Add icon" }));
    fireEvent.click(screen.getByRole("button", { name: "\u{1F4DA}" }));
    expect(pageIcon()).toBe("\u{1F4DA}");
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(icon().textContent).toBe("\u{1F4DA}");

    // The icon's own button closes the picker it opened.
    fireEvent.click(screen.getByRole("button", { name: "Change icon" }));
    act(() => {
      fireEvent.mouseDown(icon());
      fireEvent.click(icon());
    });
    expect(screen.queryByRole("dialog")).toBeNull();

    fireEvent.click(icon());
    fireEvent.keyDown(document, { key: "Escape" });
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(pageIcon()).toBe("\u{1F4DA}");

    fireEvent.click(icon());
    fireEvent.click(screen.getByRole("button", { name: "Remove" }));
    expect(pageIcon()).toBeUndefined();
    expect(screen.getByRole("button", { name: "Add icon" })).toBeTruthy();
  });
});
