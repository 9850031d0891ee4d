import { readFocusMode, readLocal, readRecentFiles, ROOT_KEY } from "../workspace/localState";

export const ONBOARDED_KEY = "tindravel-onboarded";

// The landing page shows on a first start, until it has been left or a workspace is remembered.
export function landingWanted(): boolean {
  const query = window.location.search;
  if (query.includes("started") || query.includes("editor")) return false;
  return readLocal(ROOT_KEY) === null && readLocal(ONBOARDED_KEY) === null;
}

// The first views drawn at build time: the landing page with an empty shelf, and the workspace
// view while it loads, out of focus mode.
export type FirstView = "landing" | "workspace";

// Which of them this start draws first, if either.
export function prerenderedView(): FirstView | null {
  if (landingWanted()) return readRecentFiles().length === 0 ? "landing" : null;
  return readFocusMode() ? null : "workspace";
}
