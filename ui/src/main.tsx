import { StrictMode } from "react";
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
import { AppShell, landingWanted } from "./shell/AppShell";
import { preloadEditors } from "./shell/editors";
import { ErrorBoundary } from "./shell/ErrorBoundary";
import { pruneFontStacks } from "./theme/fontStacks";
import "./theme/index.css";
import "./theme/tokens.css";
import "./theme/shell.css";
import "./theme/editor.css";

// Before anything is styled, so the engine never looks up the faces this machine lacks.
pruneFontStacks();

// Rendered before the script ends, so the first frame already holds the view instead of an
// empty page followed by a separately scheduled render.
const root = createRoot(document.getElementById("root")!);
flushSync(() =>
  root.render(
    <StrictMode>
      <ErrorBoundary name="root">
        <AppShell />
      </ErrorBoundary>
    </StrictMode>,
  ),
);

// Once the first content is drawn, the editors load in the background; not on the first start's
// landing page, from which no file opens until it is left (that loads them then).
new PerformanceObserver((list, observer) => {
  if (!list.getEntriesByName("first-contentful-paint").length) return;
  observer.disconnect();
  if (!landingWanted()) preloadEditors();
}).observe({ type: "paint", buffered: true });
