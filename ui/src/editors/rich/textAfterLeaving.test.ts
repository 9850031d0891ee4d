import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { makeFileTab, useWorkspaceStore, writePendingTexts } from "../../workspace";
import { nextTask } from "../../support/nextTurn";
import { writeTextAfterLeaving } from "./textAfterLeaving";

const LEFT = "/w/long.md";
const content = () => useWorkspaceStore.getState().tabs.find((tab) => tab.id === LEFT)?.content;

// A conversion that needs `slices` calls to end.
function conversion(slices: number) {
  let calls = 0;
  return vi.fn(() => ++calls > slices);
}

// Slices take turns in order: after these, any slice still due has run.
async function turns(count: number) {
  for (let turn = 0; turn < count; turn++) await nextTask();
}

beforeEach(() => {
  useWorkspaceStore.setState({ tabs: [makeFileTab(LEFT, "as opened"), makeFileTab("/w/other.md", "")], activeTabId: "/w/other.md" });
});
afterEach(() => {
  useWorkspaceStore.setState(useWorkspaceStore.getInitialState(), true);
});

describe("writeTextAfterLeaving", () => {
  it("writes at once what converts in time, and a tab still shown", () => {
    writeTextAfterLeaving(LEFT, conversion(0), () => "short");
    expect(content()).toBe("short");
    useWorkspaceStore.setState({ activeTabId: LEFT });
    writeTextAfterLeaving(LEFT, conversion(50), () => "shown");
    expect(content()).toBe("shown");
  });

  it("converts the rest in slices after leaving, then writes the text and marks the tab changed", async () => {
    const convert = conversion(3);
    writeTextAfterLeaving(LEFT, convert, () => "edited");
    expect(content()).toBe("as opened");
    await vi.waitFor(() => expect(content()).toBe("edited"));
    expect(convert).toHaveBeenCalledTimes(4);
    expect(useWorkspaceStore.getState().tabs[0]).toMatchObject({ dirty: true });
  });

  it.each([
    ["something reads the tab's text", () => writePendingTexts()],
    ["the tab is shown again", () => useWorkspaceStore.getState().setActiveTab(LEFT)],
  ])("writes at once when %s, and stops converting", async (_case, now) => {
    const convert = conversion(3);
    const text = vi.fn(() => "edited");
    writeTextAfterLeaving(LEFT, convert, text);
    now();
    expect(content()).toBe("edited");
    await turns(5);
    expect(convert).toHaveBeenCalledTimes(1);
    expect(text).toHaveBeenCalledTimes(1);
  });

  it("writes nothing into a tab closed meanwhile, nor into the same file opened again", async () => {
    const convert = conversion(3);
    writeTextAfterLeaving(LEFT, convert, () => "discarded");
    useWorkspaceStore.getState().closeTab(LEFT);
    useWorkspaceStore.setState((state) => ({ tabs: [...state.tabs, makeFileTab(LEFT, "read again")] }));
    writePendingTexts();
    useWorkspaceStore.getState().setActiveTab(LEFT);
    await turns(5);
    expect(convert).toHaveBeenCalledTimes(1);
    expect(content()).toBe("read again");
  });
});
