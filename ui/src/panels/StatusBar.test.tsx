import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { useDocumentStore, type DocumentTab } from "../documents";
import { makeFileTab, useWorkspaceStore } from "../workspace";
import { StatusBar } from "./StatusBar";

const LONG = { timeout: 15000 };
const sentence = "The cat sat on the mat.";

function openFile(path: string, text: string, lineEnding: "CRLF" | "LF" = "LF") {
  useWorkspaceStore.setState({ rootPath: "/w", tabs: [makeFileTab(path, text, 0, { lineEnding })], activeTabId: path });
}

function mirror(path: string, content: string, docMode: "note" | "doc" = "note") {
  const entry = { id: path, filePath: path, content, savedContent: content, docMode } as DocumentTab;
  useDocumentStore.setState({ tabs: [entry], activeTabId: path });
}

const bar = () => document.querySelector("footer.tl-status-bar") as HTMLElement;
const trigger = () => document.getElementById("writing-goal-trigger") as HTMLButtonElement;

beforeEach(() => {
  useWorkspaceStore.setState(useWorkspaceStore.getInitialState(), true);
  useDocumentStore.setState(useDocumentStore.getInitialState(), true);
});
afterEach(cleanup);

describe("StatusBar", () => {
  it("shows the compact form for a tab without a document entry", () => {
    openFile("/w/tool.py", "a = 1\r\nb = 2\r\n", "CRLF");
    render(<StatusBar />);
    expect(bar().textContent).toBe("Saved6 wordsGoalCRLFUTF-8/w/tool.py");
    expect(screen.getByRole("button", { name: "Line endings: CRLF (click to convert)" })).toBeTruthy();
    expect(screen.getByRole("button", { name: "Encoding: UTF-8 (applies on save)" })).toBeTruthy();
  });

  it("counts a long file's words after showing, never showing another file's meanwhile", async () => {
    openFile("/w/long.js", "let a = 1;\n".repeat(60_000));
    render(<StatusBar />);
    expect(bar().textContent).not.toMatch(/words|Goal/);
    await waitFor(() => expect(bar().textContent).toContain("240000 words"), LONG);
    act(() => openFile("/w/other.js", "b ".repeat(150_000)));
    expect(bar().textContent).not.toMatch(/words|Goal/);
    await waitFor(() => expect(bar().textContent).toContain("150000 words"), LONG);
    // Edited, it shows its own last count until the new one.
    const shown: string[] = [];
    const watch = new MutationObserver(() => shown.push(bar().textContent!));
    watch.observe(bar(), { subtree: true, childList: true, characterData: true });
    act(() => useWorkspaceStore.getState().updateTabContent("/w/other.js", "b ".repeat(150_001)));
    await waitFor(() => expect(bar().textContent).toContain("150001 words"), LONG);
    watch.disconnect();
    expect(shown.filter((text) => !/15000[01] words/.test(text))).toEqual([]);
    act(() => openFile("/w/short.js", "x y"));
    expect(bar().textContent).toContain("2 words");
  }, 30000);

  it("counts a long rich document's figures without showing another's meanwhile", async () => {
    openFile("/w/a.md", "x");
    mirror("/w/a.md", "one two three");
    render(<StatusBar />);
    expect(bar().textContent).toContain("3 words");
    act(() => {
      openFile("/w/b.md", "x");
      mirror("/w/b.md", Array(25_000).fill(sentence).join(" "));
    });
    expect(bar().textContent).not.toContain("3 words");
    expect(bar().textContent).not.toContain("min read");
    await waitFor(() => expect(bar().textContent).toContain("150000 words"), LONG);
    expect(bar().textContent).toContain("min read");
  }, 30000);

  it("shows the rich form, with readability from 30 words and the closed tabs", () => {
    const text = Array(5).fill(sentence).join(" ");
    openFile("/w/a.tgd", JSON.stringify({ title: "t", content: { type: "doc", content: [{ type: "text", text: "three file words" }] } }));
    mirror("/w/a.tgd", `<p>${text}</p>`, "doc");
    useDocumentStore.setState({ closedTabs: [{} as DocumentTab, {} as DocumentTab] });
    render(<StatusBar />);
    const shown = bar().textContent!;
    expect(shown).toContain("30 words");
    expect(shown).toContain(`${text.length} chars`);
    expect(shown).toContain("2 cached");
    expect(shown).toContain("Tindravel Doc");
    const readability = within(bar()).getByText("Elementary · 1 min read");
    expect(readability.getAttribute("title")).toBe("Flesch-Kincaid: 0 | Fog: 2.4 | Ease: 100");
    // The goal counts the file's own words.
    fireEvent.click(trigger());
    fireEvent.change(screen.getByLabelText("Word count goal"), { target: { value: "6" } });
    fireEvent.click(screen.getByText("Set goal"));
    expect(trigger().getAttribute("aria-label")).toBe("Writing goal: 3 of 6 words");
  });

  it("shows no readability below 30 words and toggles spell checking", () => {
    openFile("/w/a.md", "x");
    mirror("/w/a.md", Array(29).fill("word").join(" "));
    render(<StatusBar />);
    expect(bar().textContent).toContain("29 words");
    expect(bar().textContent).not.toContain("min read");
    expect(bar().textContent).toContain("Tindravel Note");
    const spelling = screen.getByTitle("Spell check: ON (click to toggle)");
    expect(spelling.textContent).toBe("ABC✓");
    fireEvent.click(spelling);
    expect(useDocumentStore.getState().spellCheck).toBe(false);
    expect(screen.getByTitle("Spell check: OFF (click to toggle)").textContent).toBe("ABC");
  });

  it("counts a changed text once it has settled, and another tab at once", async () => {
    openFile("/w/a.py", "one two");
    render(<StatusBar />);
    expect(bar().textContent).toContain("2 words");
    act(() => useWorkspaceStore.getState().updateTabContent("/w/a.py", "one two three"));
    expect(bar().textContent).toContain("Modified");
    await waitFor(() => expect(bar().textContent).toContain("3 words"), LONG);
    act(() => {
      useWorkspaceStore.setState((state) => ({ tabs: [...state.tabs, makeFileTab("/w/b.py", "a b c d")], activeTabId: "/w/b.py" }));
    });
    expect(bar().textContent).toContain("4 words");
  }, 30000);

  it("converts line endings and changes the encoding from its menus", () => {
    openFile("/w/a.py", "a\r\nb", "CRLF");
    render(<StatusBar />);
    fireEvent.click(screen.getByRole("button", { name: "Line endings: CRLF (click to convert)" }));
    const items = screen.getAllByRole("menuitem");
    expect(items.map((item) => item.textContent)).toEqual(["Convert to CRLF✓", "Convert to LF", "Convert to CR"]);
    expect(document.activeElement).toBe(items[0]);
    fireEvent.click(screen.getByText("Convert to LF"));
    expect(useWorkspaceStore.getState().tabs[0]).toMatchObject({ lineEnding: "LF", dirty: true });
    const button = screen.getByRole("button", { name: "Line endings: LF (click to convert)" });
    expect(document.activeElement).toBe(button);
    expect(bar().textContent).toContain("Modified");

    fireEvent.click(screen.getByRole("button", { name: "Encoding: UTF-8 (applies on save)" }));
    expect(screen.getAllByRole("menuitem").map((item) => item.textContent)).toEqual(["UTF-8✓", "UTF-8 with BOM", "UTF-16 LE", "UTF-16 BE"]);
    fireEvent.keyDown(document, { key: "Escape" });
    expect(screen.queryByRole("menu")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Encoding: UTF-8 (applies on save)" }));
    fireEvent.click(screen.getByText("UTF-16 BE"));
    expect(useWorkspaceStore.getState().tabs[0].encoding).toBe("utf-16be");
  });
});

describe("WritingGoalCard", () => {
  const words = (count: number) => Array(count).fill("w").join(" ");

  it.each([
    ["12.7", 12],
    ["0", undefined],
    ["-3", undefined],
    ["", undefined],
  ])("entering %j sets the goal %s", (entry, goal) => {
    openFile("/w/a.py", words(10));
    useWorkspaceStore.setState({ goals: { "/w/a.py": 99 } });
    render(<StatusBar />);
    fireEvent.click(trigger());
    const input = screen.getByLabelText("Word count goal") as HTMLInputElement;
    expect(input.value).toBe("99");
    expect(document.activeElement).toBe(input);
    fireEvent.change(input, { target: { value: entry } });
    fireEvent.submit(input.form!);
    expect(useWorkspaceStore.getState().goals["/w/a.py"]).toBe(goal);
    expect(document.getElementById("writing-goal-popover")).toBeNull();
    expect(document.activeElement).toBe(trigger());
  });

  it.each([
    [250, 500, "250/500", "Writing goal: 250 of 500 words", "250 words to go.", "50%", false],
    [600, 500, "600/500", "Writing goal: 600 of 500 words (reached)", "Goal reached — beautifully done.", "100%", true],
  ])("%i words against %i", (count, goal, status, label, sub, width, complete) => {
    openFile("/w/a.py", words(count));
    useWorkspaceStore.setState({ goals: { "/w/a.py": goal } });
    render(<StatusBar />);
    expect(document.getElementById("writing-goal-status")!.textContent).toBe(status);
    expect(trigger().getAttribute("aria-label")).toBe(label);
    expect(trigger().title).toBe("Writing goal");
    const fill = document.querySelector(".tl-goal-fill") as HTMLElement;
    expect(fill.style.width).toBe(width);
    expect(fill.classList.contains("is-complete")).toBe(complete);
    expect(trigger().querySelector(".tl-icon-check") !== null).toBe(complete);
    fireEvent.click(trigger());
    expect(screen.getByRole("dialog", { name: "Writing goal" }).querySelector(".tl-goal-card-sub")!.textContent).toBe(sub);
  });

  it("clears a goal, and Escape closes the card before anything else sees it", () => {
    openFile("/w/a.py", words(3));
    render(<StatusBar />);
    expect(trigger().textContent).toBe("Goal");
    fireEvent.click(trigger());
    expect(screen.getByText("A gentle target for this page.")).toBeTruthy();
    expect((screen.getByText("Clear") as HTMLButtonElement).disabled).toBe(true);
    let seen = 0;
    const listener = () => seen++;
    document.addEventListener("keydown", listener);
    fireEvent.keyDown(screen.getByLabelText("Word count goal"), { key: "Escape" });
    document.removeEventListener("keydown", listener);
    expect(seen).toBe(0);
    expect(document.getElementById("writing-goal-popover")).toBeNull();
    expect(document.activeElement).toBe(trigger());

    act(() => useWorkspaceStore.getState().setGoal("/w/a.py", 5));
    fireEvent.click(trigger());
    fireEvent.click(screen.getByText("Clear"));
    expect(useWorkspaceStore.getState().goals).toEqual({});
    fireEvent.click(trigger());
    fireEvent.mouseDown(document.body);
    expect(document.getElementById("writing-goal-popover")).toBeNull();
  });
});
