import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { useDocumentStore } from "../documents";
import { createFakeHost, type FakeHost } from "../test/fakeHost";
import { ROOT_KEY, useWorkspaceStore } from "../workspace";
import { AppShell, ONBOARDED_KEY } from "./AppShell";

let host: FakeHost;

beforeEach(() => {
  localStorage.clear();
  window.history.replaceState(null, "", "/");
  useWorkspaceStore.setState(useWorkspaceStore.getInitialState(), true);
  useDocumentStore.setState(useDocumentStore.getInitialState(), true);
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
