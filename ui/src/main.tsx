import { flushSync } from "react-dom";
import { createRoot, hydrateRoot } from "react-dom/client";
import { App } from "./shell/App";
import { preloadEditors } from "./shell/editors";
import { landingWanted, prerenderedView } from "./shell/landing";
import "./theme/index.css";
import "./theme/tokens.css";
import "./theme/shell.css";
import "./theme/editor.css";

// When this script began: where a view drawn at build time shows, its first paint comes before.
performance.mark("page-module-start");

const container = document.getElementById("root")!;
if (container.hasChildNodes()) {
  // A view drawn at build time is on screen already (firstView.ts put it there): taken over at
  // once, so that it works as soon as this script has run.
  flushSync(() => hydrateRoot(container, <App landing={prerenderedView() === "landing"} />));
} else {
  // Rendered before the script ends, so the first frame already holds the view instead of an
  // empty page followed by a separately scheduled render.
  const root = createRoot(container);
  flushSync(() => root.render(<App />));
}

// Once the first content is drawn, the editors load in the background; not on the first start's
// landing page, from which no file opens until it is left (that loads them then).
new PerformanceObserver((list, observer) => {
  if (!list.getEntriesByName("first-contentful-paint").length) return;
  observer.disconnect();
  if (!landingWanted()) preloadEditors();
}).observe({ type: "paint", buffered: true });
