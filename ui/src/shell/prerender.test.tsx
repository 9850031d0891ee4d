import { act, cleanup, fireEvent, screen, waitFor } from "@testing-library/react";
import { flushSync } from "react-dom";
import { hydrateRoot, type Root } from "react-dom/client";
import { createFakeHost } from "../test/fakeHost";
import { FOCUS_KEY, RECENT_KEY, ROOT_KEY, useWorkspaceStore } from "../workspace";
import { App } from "./App";
import { ONBOARDED_KEY, prerenderedView } from "./landing";
import { renderFirstViews } from "./prerender";

let root: Root | null = null;

beforeEach(() => {
  localStorage.clear();
  window.history.replaceState(null, "", "/");
  useWorkspaceStore.setState(useWorkspaceStore.getInitialState(), true);
  createFakeHost().install();
});

afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.replaceChildren();
  cleanup();
  delete window.__TINDRAVEL_IPC__;
  vi.restoreAllMocks();
});

describe("the first views drawn at build time", () => {
  it.each([
    ["landing", "Import a notebook", () => expect(localStorage.getItem(ONBOARDED_KEY)).toBe("1")],
    ["workspace", "Open folder", () => expect(useWorkspaceStore.getState().rootPath).toBeNull()],
  ] as const)("the %s view is taken over by the page's first render as it is, and then works", async (view, button, after) => {
    if (view === "workspace") localStorage.setItem(ONBOARDED_KEY, "1");
    expect(prerenderedView()).toBe(view);
    const container = document.createElement("div");
    document.body.append(container);
    container.innerHTML = renderFirstViews()[view];
    const drawn = container.firstElementChild;
    expect(container.querySelectorAll("button").length).toBeGreaterThan(2);
    // A mismatch shows as a recoverable error (and the tree drawn anew) or as a console error.
    const consoleErrors = vi.spyOn(console, "error");
    const recoverable = vi.fn();
    // As the page does it: at once, so that the view it took over works from then on.
    await act(async () =>
      flushSync(() => {
        root = hydrateRoot(container, <App landing={view === "landing"} />, { onRecoverableError: recoverable });
      }),
    );

    expect(recoverable).not.toHaveBeenCalled();
    expect(consoleErrors).not.toHaveBeenCalled();
    expect(container.firstElementChild).toBe(drawn);
    await waitFor(() => expect(useWorkspaceStore.getState().initialized).toBe(true));
    fireEvent.click(screen.getByText(button));
    after();
  });

  it.each([
    ["an empty first start", "/", {}, "landing"],
    ["a recent shelf", "/", { [RECENT_KEY]: JSON.stringify([{ name: "a.md", path: "/w/a.md", root: "/w", openedAt: 1 }]) }, null],
    ["a shelf that does not parse", "/", { [RECENT_KEY]: "{" }, "landing"],
    ["a remembered workspace", "/", { [ROOT_KEY]: "/w" }, "workspace"],
    ["a page left once", "/", { [ONBOARDED_KEY]: "1" }, "workspace"],
    ["the editor query", "/?editor", {}, "workspace"],
    ["focus mode", "/", { [ROOT_KEY]: "/w", [FOCUS_KEY]: "1" }, null],
  ])("for %s (%s) the view drawn is %s", (_label, address, stored, view) => {
    window.history.replaceState(null, "", address);
    for (const [key, value] of Object.entries(stored)) localStorage.setItem(key, value);
    expect(prerenderedView()).toBe(view);
  });
});
