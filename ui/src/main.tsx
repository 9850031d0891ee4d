import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { AppShell } from "./shell/AppShell";
import { preloadEditors } from "./shell/editors";
import { ErrorBoundary } from "./shell/ErrorBoundary";
import "./theme/index.css";
import "./theme/tokens.css";
import "./theme/shell.css";
import "./theme/editor.css";

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <ErrorBoundary name="root">
      <AppShell />
    </ErrorBoundary>
  </StrictMode>,
);

// Once the first frame is drawn, the editors load in the background.
requestAnimationFrame(() => setTimeout(preloadEditors, 0));
