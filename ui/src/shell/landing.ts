import { readLocal, readRecentFiles, ROOT_KEY } from "../workspace/localState";

export const ONBOARDED_KEY = "tindravel-onboarded";

// The landing page shows on a first start, until it has been left or a workspace is remembered.
export function landingWanted(): boolean {
  const query = window.location.search;
  if (query.includes("started") || query.includes("editor")) return false;
  return readLocal(ROOT_KEY) === null && readLocal(ONBOARDED_KEY) === null;
}

// Whether the view drawn at build time (the landing page with an empty shelf) is the one this
// start draws first.
export const prerenderedViewFits = () => landingWanted() && readRecentFiles().length === 0;
