import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createFakeHost, type FakeHost } from "../test/fakeHost";
import { normalizeTree, type TreeEntry } from "../workspace";
import { FindInFilesPanel } from "./FindInFilesPanel";
import { SEARCH_CAP } from "./findInFilesIndex";

const WAIT = { timeout: 15_000 };
let host: FakeHost;

const file = (path: string): TreeEntry => ({ children: [], isDirectory: false, name: path.slice(path.lastIndexOf("/") + 1), path });

function mount(paths: string[], openTabs: { path: string; content: string }[] = []) {
  const onOpenResult = vi.fn();
  const onClose = vi.fn();
  const tree = normalizeTree(paths.map(file));
  render(<FindInFilesPanel rootPath="/w" tree={tree} openTabs={async () => openTabs} onOpenResult={onOpenResult} onClose={onClose} />);
  return { onOpenResult, onClose };
}

const box = () => screen.getByRole("textbox", { name: "Find in files" });
const summary = () => document.querySelector(".tl-find-summary")!.textContent;
const selectedText = () => screen.getAllByRole("option").find((row) => row.getAttribute("aria-selected") === "true")?.textContent;

async function search(query: string, expected: string) {
  await waitFor(() => expect(summary()).toBe("Type to search every tab and workspace file"), WAIT);
  fireEvent.change(box(), { target: { value: query } });
  await answered(expected);
}

// The search is answered after the keystroke; its list shown while nothing is pending.
async function answered(expected: string) {
  await waitFor(() => {
    expect(summary()).toBe(expected);
    expect(screen.getByRole("dialog").getAttribute("aria-busy")).toBe("false");
  }, WAIT);
}

beforeEach(() => {
  host = createFakeHost();
  host.install();
});
afterEach(cleanup);

describe("FindInFilesPanel", { timeout: 60_000 }, () => {
  it("searches open tabs by their own text and readable files, leaving the others out silently", async () => {
    host.writeText("/w/a.md", "cat on disk");
    host.writeText("/w/b.txt", "  the cat\r\nsat cat");
    host.writeText("/w/pic.png", "cat");
    host.writeText("/w/nul.txt", "cat\0");
    host.writeText("/w/big.txt", `cat${"x".repeat(SEARCH_CAP)}`);
    host.writeText("/w/edge.txt", `${"x".repeat(SEARCH_CAP - 3)}cat`);
    const tabs = [
      { path: "/w/a.md", content: "no match here" },
      { path: "/elsewhere/.hidden.md", content: "cat outside" },
    ];
    mount(["/w/a.md", "/w/b.txt", "/w/pic.png", "/w/nul.txt", "/w/big.txt", "/w/edge.txt", "/w/gone.md"], tabs);
    expect(summary()).toBe("Indexing workspace…");
    await search("cat", "4 matches in 3 files");
    const read = host.calls.filter((call) => call.cmd === "fs_read_files_capped").flatMap((call) => call.args.paths as string[]);
    expect(read).toContain("/w/gone.md");
    expect(read).not.toContain("/w/pic.png");
    const headings = Array.from(document.querySelectorAll("[role=listbox] .font-semibold"), (row) => row.textContent);
    expect(headings).toEqual(["b.txt2", "edge.txt1", "/elsewhere/.hidden.md1"]);
    // Leading white space goes, the match stays marked; no carriage return.
    expect(screen.getAllByRole("option")[0].textContent).toBe("1:7the cat");
    expect(document.querySelector("mark")!.textContent).toBe("cat");
    fireEvent.change(box(), { target: { value: "dog" } });
    await answered("No matches");
    expect(screen.getByText("No matches in the workspace.")).toBeTruthy();
  });

  it("counts a query typed while the files are still being read", async () => {
    host.writeText("/w/a.md", "cat");
    host.writeText("/w/b.md", "a cat and a cat");
    const release = host.hold("fs_read_files_capped");
    mount(["/w/a.md", "/w/b.md"], [{ path: "/w/c.md", content: "cat" }]);
    fireEvent.change(box(), { target: { value: "ca" } });
    fireEvent.change(box(), { target: { value: "cat" } });
    expect(summary()).toBe("Indexing workspace…");
    release();
    await answered("4 matches in 3 files");
  });

  it("moves the selection with wrapping keys and opens it with its match number and options", async () => {
    host.writeText("/w/a.md", "one Cat\ncat");
    host.writeText("/w/b.md", "cat");
    const { onOpenResult, onClose } = mount(["/w/a.md", "/w/b.md"]);
    await search("cat", "3 matches in 2 files");
    expect(selectedText()).toBe("1:5one Cat");
    fireEvent.keyDown(box(), { key: "ArrowUp" });
    expect(selectedText()).toBe("1:1cat");
    fireEvent.keyDown(box(), { key: "ArrowDown" });
    fireEvent.keyDown(box(), { key: "ArrowDown" });
    expect(selectedText()).toBe("2:1cat");
    fireEvent.click(screen.getByTitle("Whole word"));
    expect(screen.getByTitle("Whole word").getAttribute("aria-pressed")).toBe("true");
    await answered("3 matches in 2 files");
    fireEvent.keyDown(box(), { key: "Enter" });
    expect(onOpenResult).toHaveBeenCalledWith("/w/a.md", "cat", 1, { caseSensitive: false, wholeWord: true });
    expect(onClose).toHaveBeenCalledOnce();
  });

  it("sums up one match in the singular and keeps the selection on a narrower list", async () => {
    host.writeText("/w/a.md", "cat cab");
    const { onClose } = mount(["/w/a.md"]);
    await search("ca", "2 matches in 1 file");
    fireEvent.keyDown(box(), { key: "ArrowDown" });
    fireEvent.change(box(), { target: { value: "cat" } });
    await answered("1 match in 1 file");
    expect(selectedText()).toBe("1:1cat cab");
    // Widened again, the list keeps the clamped selection.
    fireEvent.change(box(), { target: { value: "ca" } });
    await answered("2 matches in 1 file");
    expect(selectedText()).toBe("1:1cat cab");
    fireEvent.keyDown(box(), { key: "Escape" });
    expect(onClose).toHaveBeenCalledOnce();
  });
});
