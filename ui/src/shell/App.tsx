import { StrictMode } from "react";
import { AppShell } from "./AppShell";
import { ErrorBoundary } from "./ErrorBoundary";

// The page's whole tree: mounted by the page, and drawn at build time for the landing view.
export function App({ landing }: { landing?: boolean }) {
  return (
    <StrictMode>
      <ErrorBoundary name="root">
        <AppShell landing={landing} />
      </ErrorBoundary>
    </StrictMode>
  );
}
