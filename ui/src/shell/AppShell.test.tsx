import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import type { Editor } from "@tiptap/core";
import { useDocumentStore } from "../documents";
import { useMacroStore } from "../macros";
import { createFakeHost, type FakeHost } from "../test/fakeHost";
import { typedNotWritten } from "../test/pendingEdit";
import { giveRangesBoxes } from "../test/rangeBoxes";
import { ROOT_KEY, useWorkspaceStore } from "../workspace";
import { AppShell } from "./AppShell";
import { ONBOARDED_KEY } from "./landing";

let host: FakeHost;

// The modules the shell loads on demand are in before any test's clock starts.
beforeAll(() => Promise.all([import("../editors"), import("../editors/code"), import("../panels/SessionsPanel"), import("../panels/MacroPanel"), import("../macros/capture")]), 60000);

const LONG = { timeout: 15000 };

beforeEach(() => {
  localStorage.clear();
  window.history.replaceState(null, "", "/");
  useWorkspaceStore.setState(useWorkspaceStore.getInitialState(), true);
  useDocumentStore.setState(useDocumentStore.getInitialState(), true);
  useMacroStore.setState(useMacroStore.getInitialState(), true);
  host = createFakeHost();
  host.install();
});

afterEach(() => {
  cleanup();
  delete window.__TINDRAVEL_IPC__;
});

const key = (init: KeyboardEventInit) => act(() => void window.dispatchEvent(new KeyboardEvent("keydown", { bubbles: true, ...init })));

async function openShell() {
  host.writeText("/ws/b.md", "# B");
  host.writeText("/ws/a.md", "# A");
  host.writeText("/ws/.hidden.md", "x");
  host.writeText("/ws/docs/session.json", "{}");
  host.writeText("/ws/docs/readme.md", "read me");
  localStorage.setItem(ROOT_KEY, "/ws");
  render(<AppShell />);
  await screen.findByText("ws");
}

const rowNames = () => Array.from(document.querySelectorAll(".tl-tree-row .tl-tree-name")).map((node) => node.textContent);

describe("landing gate", () => {
  it.each([
    ["an empty first start", "/", null, true],
    ["the editor query", "/?editor", null, false],
    ["a page left once", "/", ONBOARDED_KEY, false],
    ["a remembered workspace", "/", ROOT_KEY, false],
  ])("with %s", async (_label, address, stored, landing) => {
    window.history.replaceState(null, "", address);
    if (stored) localStorage.setItem(stored, stored === ROOT_KEY ? "/nowhere" : "1");
    render(<AppShell />);
    expect(screen.queryByText("Import a notebook") !== null).toBe(landing);
    await waitFor(() => expect(useWorkspaceStore.getState().initialized).toBe(true));
  });

  it("leaves the landing page for good when a start is chosen", async () => {
    host.answers.push(false);
    render(<AppShell />);
    fireEvent.click(screen.getByText("Import a notebook"));
    expect(localStorage.getItem(ONBOARDED_KEY)).toBe("1");
    await screen.findByText("Choose workspace folder");
    await waitFor(() => expect(host.calls.some((call) => call.cmd === "plugin:dialog|open")).toBe(true));
    expect(host.calls.find((call) => call.cmd === "plugin:dialog|open")!.args).toEqual({
      options: { directory: true, multiple: false, title: "Open Tindravel workspace folder" },
    });
  });
});

describe("workspace view", () => {
  it("shows the tree folders first without hidden entries and opens a file as a tab", async () => {
    await openShell();
    expect(rowNames()).toEqual(["docs", "readme.md", "a.md", "b.md"]);
    fireEvent.click(screen.getByText("a.md"));
    await screen.findByText("A", { selector: ".rich-editor-content h1" }, { timeout: 15000 });
    expect(screen.getByRole("button", { name: "Close a.md" })).toBeTruthy();
    fireEvent.click(screen.getByText("docs"));
    expect(rowNames()).toEqual(["docs", "a.md", "b.md"]);
  }, 30000);

  it("asks before deleting and removes nothing when the user declines", async () => {
    await openShell();
    const row = screen.getByText("b.md").closest(".tl-tree-row") as HTMLElement;
    host.answers.push(false);
    fireEvent.click(within(row).getByText("del"));
    await waitFor(() => expect(host.questions).toEqual(["Delete b.md?"]));
    expect(host.files.has("/ws/b.md")).toBe(true);
    host.answers.push(true);
    fireEvent.click(within(row).getByText("del"));
    await waitFor(() => expect(host.files.has("/ws/b.md")).toBe(false));
    await waitFor(() => expect(rowNames()).not.toContain("b.md"));
  });

  it("asks before closing a tab with unsaved edits", async () => {
    await openShell();
    await act(() => useWorkspaceStore.getState().openFile("/ws/a.md"));
    act(() => useWorkspaceStore.getState().updateTabContent("/ws/a.md", "changed"));
    expect(screen.getByLabelText("Unsaved changes")).toBeTruthy();
    host.answers.push(false);
    fireEvent.click(screen.getByRole("button", { name: "Close a.md" }));
    await waitFor(() => expect(host.questions).toEqual(["Discard unsaved changes to a.md?"]));
    expect(useWorkspaceStore.getState().tabs).toHaveLength(1);
  });

  it("asks before the window closes over unsaved edits", async () => {
    await openShell();
    expect(await host.closeHandler!()).toBe(true);
    await act(() => useWorkspaceStore.getState().openFile("/ws/b.md"));
    act(() => useWorkspaceStore.getState().updateTabContent("/ws/b.md", "changed"));
    host.answers.push(false);
    expect(await host.closeHandler!()).toBe(false);
    expect(host.questions).toEqual(["Discard unsaved changes to b.md?"]);
  });

  it("shows a refused rename in the error strip", async () => {
    await openShell();
    vi.spyOn(window, "prompt").mockReturnValue("  b.md ");
    const row = screen.getByText("a.md").closest(".tl-tree-row") as HTMLElement;
    fireEvent.click(within(row).getByText("rename"));
    expect((await screen.findByRole("alert")).textContent).toMatch(/"b.md" already exists/);
    expect(host.text("/ws/a.md")).toBe("# A");
  });
});

describe("shortcuts and quick open", () => {
  it("opens quick open with Ctrl+P, picks with the keyboard and keeps focus mode on Escape", async () => {
    await openShell();
    key({ key: "F11" });
    expect(document.querySelector("[data-focus-mode=on]")).toBeTruthy();
    key({ key: "p", ctrlKey: true });
    const field = await screen.findByPlaceholderText("Search by file name or path…");
    fireEvent.change(field, { target: { value: "md" } });
    const dialog = screen.getByRole("dialog");
    expect(within(dialog).getAllByRole("listitem").map((item) => item.firstChild!.textContent)).toEqual(["a.md", "b.md", "readme.md"]);
    fireEvent.keyDown(field, { key: "ArrowUp" });
    fireEvent.keyDown(field, { key: "Escape" });
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(useWorkspaceStore.getState().quickOpenQuery).toBe("");
    expect(useWorkspaceStore.getState().focusMode).toBe(true);
    key({ key: "Escape" });
    expect(useWorkspaceStore.getState().focusMode).toBe(false);
    key({ key: "p", ctrlKey: true });
    const again = await screen.findByPlaceholderText("Search by file name or path…");
    fireEvent.change(again, { target: { value: "rd" } });
    fireEvent.keyDown(again, { key: "ArrowUp" });
    fireEvent.keyDown(again, { key: "Enter" });
    await waitFor(() => expect(useWorkspaceStore.getState().activeTabId).toBe("/ws/docs/readme.md"));
  });
});

describe("find in files", { timeout: 60000 }, () => {
  it("opens at once and searches the text a tab's editor was still converting, not the text before it", async () => {
    await openShell();
    await act(() => useWorkspaceStore.getState().openFile("/ws/a.md"));
    await act(() => useWorkspaceStore.getState().openFile("/ws/b.md"));
    const typed = typedNotWritten(useWorkspaceStore, "/ws/a.md", "# A typed", true);
    key({ key: "f", ctrlKey: true, shiftKey: true });
    const field = await screen.findByRole("textbox", { name: "Find in files" }, LONG);
    fireEvent.change(field, { target: { value: "typed" } });
    const summary = () => document.querySelector(".tl-find-summary")!.textContent;
    expect(summary()).toBe("Indexing workspace…");
    expect(screen.getByRole("dialog").getAttribute("aria-busy")).toBe("true");
    typed.finish();
    await waitFor(() => expect(summary()).toBe("1 match in 1 file"), LONG);
    expect(within(screen.getByRole("dialog")).getByRole("option").textContent).toBe("1:5# A typed");
  });
});

describe("sessions panel", { timeout: 60000 }, () => {
  const SESSIONS = "/ws/.tindravel/sessions.json";

  async function openPanel() {
    await openShell();
    await act(() => useWorkspaceStore.getState().openFile("/ws/a.md"));
    fireEvent.click(screen.getByRole("button", { name: "Sessions" }));
    return screen.findByPlaceholderText("Name this session (e.g. Chapter 3)…", {}, LONG);
  }

  it("saves the open tabs under a name, renames in place and closes on Escape with focus mode kept", async () => {
    const box = await openPanel();
    expect(document.activeElement).toBe(box);
    expect(screen.getByText("No saved sessions yet. Name the current set above to keep it.")).toBeTruthy();
    key({ key: "F11" });
    fireEvent.change(box, { target: { value: "  Chapter 3 " } });
    fireEvent.keyDown(box, { key: "Enter" });
    await screen.findByText("Chapter 3", {}, LONG);
    expect((box as HTMLInputElement).value).toBe("");
    expect(screen.getByText(/^1 tab · \w+ \d+$/)).toBeTruthy();
    await waitFor(() => expect(JSON.parse(host.text(SESSIONS)).sessions[0].openPaths).toEqual(["/ws/a.md"]), LONG);

    fireEvent.click(screen.getByRole("button", { name: "Rename session Chapter 3" }));
    const rename = screen.getByLabelText("New name for Chapter 3");
    fireEvent.keyDown(rename, { key: "Escape" });
    expect(screen.getByRole("dialog", { name: "Sessions" })).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Rename session Chapter 3" }));
    fireEvent.change(screen.getByLabelText("New name for Chapter 3"), { target: { value: "Draft" } });
    fireEvent.click(screen.getByRole("button", { name: "Confirm rename" }));
    await screen.findByText("Draft", {}, LONG);

    key({ key: "Escape" });
    expect(screen.queryByRole("dialog", { name: "Sessions" })).toBeNull();
    expect(useWorkspaceStore.getState().focusMode).toBe(true);
  });

  it("tells how many changes a switch saves first and shows a failed write in the error strip", async () => {
    const box = await openPanel();
    await act(() => useWorkspaceStore.getState().openFile("/ws/b.md"));
    act(() => {
      useWorkspaceStore.getState().updateTabContent("/ws/a.md", "a changed");
      useWorkspaceStore.getState().updateTabContent("/ws/b.md", "b changed");
    });
    expect(screen.getByText("Switching saves 2 unsaved changes first.")).toBeTruthy();
    host.failWrites.add(SESSIONS);
    fireEvent.change(box, { target: { value: "Kept" } });
    fireEvent.click(screen.getByRole("button", { name: "Save current" }));
    expect((await screen.findByRole("alert", {}, LONG)).textContent).toMatch(/Permission denied/);
    expect(screen.getByText("Kept")).toBeTruthy();
  });
});

describe("macros", { timeout: 60000 }, () => {
  beforeAll(giveRangesBoxes);
  const editorOf = (selector: string) => (document.querySelector(selector) as HTMLElement & { editor: Editor }).editor;

  it("opens with Ctrl+Shift+M, records what is typed into an editor that mounts later, saves and replays", async () => {
    host.writeText("/ws/tool.py", "x = 1");
    await openShell();
    key({ key: "M", ctrlKey: true, shiftKey: true });
    const record = await screen.findByTestId("macro-record", {}, LONG);
    expect((record as HTMLButtonElement).disabled).toBe(true);
    expect(screen.getByText("Open a note or file to record a macro.")).toBeTruthy();
    // The code editor comes into being after its tab is shown; the panel follows it.
    await act(() => useWorkspaceStore.getState().openFile("/ws/tool.py"));
    await waitFor(() => expect((screen.getByTestId("macro-record") as HTMLButtonElement).disabled).toBe(false), LONG);
    expect(screen.getByText("Records what you type into the active editor.")).toBeTruthy();
    await act(async () => fireEvent.click(screen.getByTestId("macro-record")));
    const code = editorOf(".workspace-editor");
    act(() => {
      code.view.dispatch(code.state.tr.insertText("ab"));
      code.commands.keyboardShortcut("Enter");
      code.view.dispatch(code.state.tr.insertText("c"));
    });
    const captured = useMacroStore.getState().recordedFragments.join("");
    expect(captured).toBe("ab\nc");
    expect(screen.getByTestId("macro-recording-indicator").textContent).toBe("Recording · 4 chars");
    fireEvent.click(screen.getByTestId("macro-stop"));
    expect(screen.getByText("Captured 4 characters. Name it to save.")).toBeTruthy();
    fireEvent.change(screen.getByTestId("macro-name"), { target: { value: " Sig " } });
    fireEvent.keyDown(screen.getByTestId("macro-name"), { key: "Enter" });
    expect(screen.getByTestId("macro-item").getAttribute("data-macro-name")).toBe("Sig");
    expect(screen.getByTestId("macro-record")).toBeTruthy();

    await act(() => useWorkspaceStore.getState().openFile("/ws/b.md"));
    await screen.findByText("B", { selector: ".rich-editor-content h1" }, LONG);
    const rich = editorOf(".rich-editor-content");
    act(() => void rich.commands.setTextSelection(2));
    await waitFor(() => expect((screen.getByTestId("macro-replay") as HTMLButtonElement).disabled).toBe(false), LONG);
    fireEvent.click(screen.getByTestId("macro-replay"));
    expect(rich.getHTML().startsWith("<h1>Bab<br>c</h1>")).toBe(true);
    fireEvent.keyDown(screen.getByTestId("macro-list"), { key: "Escape" });
    expect(screen.queryByTestId("macro-panel")).toBeNull();
  });
});
