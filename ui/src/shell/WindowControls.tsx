import { closeWindow, minimizeWindow, toggleMaximizeWindow } from "../platform";

// Buttons of the frameless window; a close still asks the page first (unsaved edits).
export function WindowControls() {
  const run = (action: () => Promise<unknown>) => () => void action().catch((error) => console.error("Window control unavailable:", error));
  return (
    <div className="tl-window-buttons">
      <button type="button" className="tl-window-button" aria-label="Minimize" title="Minimize" onClick={run(minimizeWindow)}>
        <svg width="10" height="10" viewBox="0 0 10 10" aria-hidden="true">
          <path d="M1 5h8" stroke="currentColor" strokeWidth="1.2" />
        </svg>
      </button>
      <button type="button" className="tl-window-button" aria-label="Maximize" title="Maximize" onClick={run(toggleMaximizeWindow)}>
        <svg width="10" height="10" viewBox="0 0 10 10" aria-hidden="true">
          <rect x="1.5" y="1.5" width="7" height="7" fill="none" stroke="currentColor" strokeWidth="1.2" />
        </svg>
      </button>
      <button type="button" className="tl-window-button tl-window-button--close" aria-label="Close" title="Close" onClick={run(closeWindow)}>
        <svg width="10" height="10" viewBox="0 0 10 10" aria-hidden="true">
          <path d="M1.5 1.5l7 7M8.5 1.5l-7 7" stroke="currentColor" strokeWidth="1.2" />
        </svg>
      </button>
    </div>
  );
}
