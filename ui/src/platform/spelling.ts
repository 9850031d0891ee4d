interface SpellingHandler {
  postMessage(message: null): unknown;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: { spelling?: SpellingHandler } };
  }
}

let asked = false;

// The host loads its spelling dictionaries on the first ask, so a window that never shows
// checked text does not carry them. Outside the desktop program nothing is asked.
export function startSpellChecking(): void {
  if (asked) return;
  asked = true;
  window.webkit?.messageHandlers?.spelling?.postMessage(null);
}
