import { useDocumentStore } from "../documents";
import { useMacroStore } from "../macros";
import { makeFileTab, useWorkspaceStore } from "../workspace";
import type { EditorHandle } from "./editors";
import { handleShortcut } from "./shortcuts";

const handle = (): EditorHandle => ({ getEditor: () => null, focus: vi.fn(), undo: vi.fn(), redo: vi.fn(), setCaret: vi.fn() });

function press(init: KeyboardEventInit, active: "code" | "rich" | null, overlayOpen = false) {
  const tabs = [makeFileTab("/ws/app.ts", ""), makeFileTab("/ws/note.md", "")];
  const activeTabId = active === "code" ? "/ws/app.ts" : active === "rich" ? "/ws/note.md" : null;
  useWorkspaceStore.setState({ tabs, activeTabId });
  const codeHandle = handle();
  const event = new KeyboardEvent("keydown", { cancelable: true, ...init });
  const save = vi.fn();
  handleShortcut(event, { handles: new Map([["/ws/app.ts", codeHandle]]), overlayOpen: () => overlayOpen, saveActiveTab: save });
  return { prevented: event.defaultPrevented, codeHandle, save };
}

beforeEach(() => {
  useWorkspaceStore.setState(useWorkspaceStore.getInitialState(), true);
  useDocumentStore.setState(useDocumentStore.getInitialState(), true);
  useMacroStore.setState(useMacroStore.getInitialState(), true);
});

describe("shortcuts", () => {
  it.each([
    ["Ctrl+Z on a code tab undoes", { key: "z", ctrlKey: true }, "code", true, "undo"],
    ["Ctrl+Shift+Z on a code tab redoes", { key: "Z", ctrlKey: true, shiftKey: true }, "code", true, "redo"],
    ["Cmd+Y on a code tab redoes", { key: "y", metaKey: true }, "code", true, "redo"],
    ["Ctrl+Z on a rich tab is left to its editor", { key: "z", ctrlKey: true }, "rich", false, null],
    ["Ctrl+F without a tab is left to the page", { key: "f", ctrlKey: true }, null, false, null],
  ] as const)("%s", (_label, init, active, prevented, called) => {
    const result = press(init, active);
    expect(result.prevented).toBe(prevented);
    expect(result.codeHandle.undo).toHaveBeenCalledTimes(called === "undo" ? 1 : 0);
    expect(result.codeHandle.redo).toHaveBeenCalledTimes(called === "redo" ? 1 : 0);
  });

  it("shows the rich find bar and keeps it shown on a second Ctrl+F", () => {
    press({ key: "f", ctrlKey: true }, "rich");
    press({ key: "H", ctrlKey: true, shiftKey: true }, "rich");
    expect(useDocumentStore.getState().showFindReplace).toBe(true);
    press({ key: "h", ctrlKey: true }, "code");
    expect(useWorkspaceStore.getState().findReplaceOpen).toBe(true);
  });

  it("opens find in files and quick open without a workspace and saves on Ctrl+S", () => {
    expect(press({ key: "F", ctrlKey: true, shiftKey: true }, null).prevented).toBe(true);
    expect(useWorkspaceStore.getState()).toMatchObject({ findInFilesOpen: true, findReplaceOpen: false });
    press({ key: "P", ctrlKey: true, shiftKey: true }, null);
    expect(useWorkspaceStore.getState().quickOpenOpen).toBe(true);
    expect(press({ key: "s", ctrlKey: true }, "rich").save).toHaveBeenCalledOnce();
  });

  it.each([
    ["Ctrl", { ctrlKey: true }],
    ["Cmd", { metaKey: true }],
  ])("opens the macro panel with %s+Shift+M", (_label, modifier) => {
    expect(press({ key: "M", shiftKey: true, ...modifier }, "rich").prevented).toBe(true);
    expect(useMacroStore.getState().panelOpen).toBe(true);
  });

  it("leaves focus mode on Escape only when nothing above it is open", () => {
    useWorkspaceStore.setState({ focusMode: true });
    press({ key: "Escape" }, null, true);
    expect(useWorkspaceStore.getState().focusMode).toBe(true);
    press({ key: "Escape" }, null);
    expect(useWorkspaceStore.getState().focusMode).toBe(false);
    expect(press({ key: "F11" }, null).prevented).toBe(true);
    expect(useWorkspaceStore.getState().focusMode).toBe(true);
  });
});
