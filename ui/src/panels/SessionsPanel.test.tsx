import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { createFakeHost } from "../test/fakeHost";
import { useWorkspaceStore, type NamedSession } from "../workspace";
import { SessionsPanel } from "./SessionsPanel";

const session = (name: string): NamedSession => ({ name, openPaths: [], activePath: null, caretPositions: {}, savedAt: 0 });
const names = () => useWorkspaceStore.getState().namedSessions.map((entry) => entry.name);
const press = (label: string) => act(() => fireEvent.click(screen.getByRole("button", { name: label })));

beforeEach(() => {
  createFakeHost().install();
  useWorkspaceStore.setState({ ...useWorkspaceStore.getInitialState(), rootPath: "/ws", namedSessions: ["Alpha", "Beta", "Gamma"].map(session) }, true);
  render(<SessionsPanel onClose={() => undefined} run={(action) => void action} />);
});

afterEach(() => {
  cleanup();
  delete window.__TINDRAVEL_IPC__;
});

describe("the rename box while other sessions come and go", () => {
  it("stays with its session, typed text and all, and renames that one", async () => {
    press("Rename session Beta");
    fireEvent.change(screen.getByLabelText("New name for Beta"), { target: { value: "Second" } });
    await act(() => useWorkspaceStore.getState().deleteNamedSession("Alpha"));
    await act(() => useWorkspaceStore.getState().saveNamedSession("Aardvark"));
    expect((screen.getByLabelText("New name for Beta") as HTMLInputElement).value).toBe("Second");
    press("Confirm rename");
    await act(() => Promise.resolve());
    expect(names()).toEqual(["Aardvark", "Gamma", "Second"]);
  });

  it("closes when its session is deleted", async () => {
    press("Rename session Gamma");
    await act(() => useWorkspaceStore.getState().deleteNamedSession("Gamma"));
    expect(screen.queryByLabelText(/^New name for/)).toBeNull();
    expect(screen.queryByRole("button", { name: "Confirm rename" })).toBeNull();
    // Saved again under that name, the session comes back as a plain row.
    await act(() => useWorkspaceStore.getState().saveNamedSession("Gamma"));
    expect(screen.getByRole("button", { name: "Rename session Gamma" })).toBeTruthy();
  });
});
