import type { FileTab } from "./fileTab";
import { isPlainObject, parseJsonObject } from "../support/json";
import { normalizePath } from "./paths";

// The workspace session file: which tabs were open, where their carets stood, the word goals.
export const SESSION_FILE = ".tindravel/session.json";

export interface WorkspaceSessionFile {
  activePath: string | null;
  caretPositions: Record<string, number>;
  openPaths: string[];
  goals: Record<string, number>;
}

export function serializeSession(tabs: readonly FileTab[], activeTabId: string | null, goals: Record<string, number>): string {
  const active = tabs.find((tab) => tab.id === activeTabId);
  const session: WorkspaceSessionFile = {
    activePath: active ? active.path : null,
    caretPositions: Object.fromEntries(tabs.map((tab) => [tab.path, tab.caretPosition])),
    openPaths: tabs.map((tab) => tab.path),
    goals,
  };
  return JSON.stringify(session, null, 2);
}

// Reads what it can of a session file: values of the wrong type are left out, the rest is kept.
export function parseSession(text: string): WorkspaceSessionFile | null {
  const parsed = parseJsonObject(text);
  if (parsed === null) return null;
  const openPaths = Array.isArray(parsed.openPaths)
    ? parsed.openPaths.filter((path): path is string => typeof path === "string").map(normalizePath)
    : [];
  const caretPositions: Record<string, number> = {};
  if (isPlainObject(parsed.caretPositions)) {
    for (const [path, caret] of Object.entries(parsed.caretPositions)) {
      if (typeof caret === "number" && Number.isFinite(caret) && caret >= 0) caretPositions[normalizePath(path)] = caret;
    }
  }
  return {
    activePath: typeof parsed.activePath === "string" ? normalizePath(parsed.activePath) : null,
    caretPositions,
    openPaths,
    goals: isPlainObject(parsed.goals) ? (parsed.goals as Record<string, number>) : {},
  };
}
