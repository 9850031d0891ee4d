import { act, cleanup, fireEvent, screen, waitFor } from "@testing-library/react";
import { flushSync } from "react-dom";
import { hydrateRoot, type Root } from "react-dom/client";
import { createFakeHost } from "../test/fakeHost";
import { RECENT_KEY, ROOT_KEY, useWorkspaceStore } from "../workspace";
import { App } from "./App";
import { ONBOARDED_KEY, prerenderedViewFits } from "./landing";
import { renderLandingView } from "./prerender";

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

describe("the landing page drawn at build time", () => {
  it("is taken over by the page's first render as it is, and then works", async () => {
    const container = document.createElement("div");
    document.body.append(container);
    container.innerHTML = renderLandingView();
    const drawn = container.querySelector("main.tl-page");
    expect(drawn).not.toBeNull();
    // A mismatch shows as a recoverable error (and the tree drawn anew) or as a console error.
    const consoleErrors = vi.spyOn(console, "error");
    const recoverable = vi.fn();
    // As the page does it: at once, so that the view it took over works from then on.
    await act(async () =>
      flushSync(() => {
        root = hydrateRoot(container, <App landing />, { onRecoverableError: recoverable });
      }),
    );

    expect(recoverable).not.toHaveBeenCalled();
    expect(consoleErrors).not.toHaveBeenCalled();
    expect(container.querySelector("main.tl-page")).toBe(drawn);
    fireEvent.click(screen.getByText("Import a notebook"));
    expect(localStorage.getItem(ONBOARDED_KEY)).toBe("1");
    await screen.findByText("Choose workspace folder");
    await waitFor(() => expect(useWorkspaceStore.getState().initialized).toBe(true));
  });

  it.each([
    ["an empty first start", "/", {}, true],
    ["a recent shelf", "/", { [RECENT_KEY]: JSON.stringify([{ name: "a.md", path: "/w/a.md", root: "/w", openedAt: 1 }]) }, false],
    ["a shelf that does not parse", "/", { [RECENT_KEY]: "{" }, true],
    ["a remembered workspace", "/", { [ROOT_KEY]: "/w" }, false],
    ["a page left once", "/", { [ONBOARDED_KEY]: "1" }, false],
    ["the editor query", "/?editor", {}, false],
  ])("is shown for %s: %s", (_label, address, stored, fits) => {
    window.history.replaceState(null, "", address);
    for (const [key, value] of Object.entries(stored)) localStorage.setItem(key, value);
    expect(prerenderedViewFits()).toBe(fits);
  });
});
