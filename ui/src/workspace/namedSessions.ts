import { isPlainObject } from "../support/json";
import { DiskBridge } from "./diskBridge";
import { joinWorkspacePath } from "./paths";

// Saved sets of open tabs under names the user chooses, kept beside the workspace session file.
export const NAMED_SESSIONS_FILE = ".tindravel/sessions.json";
// Where a sessions file that could not be read is kept before the page writes its own.
export const NAMED_SESSIONS_BACKUP = ".tindravel/sessions.json.bak";

export interface NamedSession {
  name: string;
  openPaths: string[];
  activePath: string | null;
  caretPositions: Record<string, number>;
  savedAt: number;
}

export interface NamedSessionsRead {
  sessions: NamedSession[];
  // The file is there but holds no list the page can read: writing over it would lose it.
  unreadable: boolean;
}

export const sameSessionName = (a: string, b: string) => a.trim().toLowerCase() === b.trim().toLowerCase();

export const compareByName = (a: NamedSession, b: NamedSession) => a.name.localeCompare(b.name);

const sortedByName = (list: NamedSession[]) => list.sort(compareByName);

const validCaret = (value: unknown) => (typeof value === "number" && Number.isFinite(value) && value >= 0 ? value : 0);

function cleanSession(entry: unknown): NamedSession | null {
  if (!isPlainObject(entry) || typeof entry.name !== "string" || entry.name.trim() === "" || !Array.isArray(entry.openPaths)) {
    return null;
  }
  const carets = isPlainObject(entry.caretPositions) ? entry.caretPositions : {};
  return {
    name: entry.name.trim(),
    openPaths: entry.openPaths.filter((path): path is string => typeof path === "string"),
    activePath: typeof entry.activePath === "string" ? entry.activePath : null,
    caretPositions: Object.fromEntries(Object.entries(carets).map(([path, caret]) => [path, validCaret(caret)])),
    savedAt: typeof entry.savedAt === "number" ? entry.savedAt : 0,
  };
}

// The sessions of a file's text, or null when the text is not a sessions file at all.
function parseSessionsFile(text: string): NamedSession[] | null {
  if (text === "") return [];
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return null;
  }
  if (!isPlainObject(parsed) || !Array.isArray(parsed.sessions)) return null;
  return sortedByName(parsed.sessions.map(cleanSession).filter((session): session is NamedSession => session !== null));
}

export const parseNamedSessions = (text: string): NamedSession[] => parseSessionsFile(text) ?? [];

export const serializeNamedSessions = (sessions: readonly NamedSession[]) => JSON.stringify({ sessions }, null, 2);

export const upsertNamedSession = (list: readonly NamedSession[], session: NamedSession): NamedSession[] =>
  sortedByName([...list.filter((other) => !sameSessionName(other.name, session.name)), session]);

export const removeNamedSession = (list: readonly NamedSession[], name: string): NamedSession[] =>
  list.filter((session) => !sameSessionName(session.name, name));

export const findNamedSession = (list: readonly NamedSession[], name: string): NamedSession | undefined =>
  list.find((session) => sameSessionName(session.name, name));

// The very same list when nothing is renamed: an empty name, a name another session has, no
// session of the old name, or the same name.
export function renameNamedSessionInList(list: NamedSession[], oldName: string, newName: string): NamedSession[] {
  const name = newName.trim();
  if (name === "" || name === oldName) return list;
  const isOld = (session: NamedSession) => sameSessionName(session.name, oldName);
  if (!list.some(isOld) || list.some((session) => !isOld(session) && sameSessionName(session.name, name))) return list;
  return sortedByName(list.map((session) => (isOld(session) ? { ...session, name } : session)));
}

const isMissing = (error: unknown) => error instanceof Error && error.message.includes("(os error 2)");

export async function readNamedSessions(root: string): Promise<NamedSessionsRead> {
  try {
    const sessions = parseSessionsFile(await DiskBridge.readTextFile(joinWorkspacePath(root, NAMED_SESSIONS_FILE)));
    return sessions === null ? { sessions: [], unreadable: true } : { sessions, unreadable: false };
  } catch (error) {
    return { sessions: [], unreadable: !isMissing(error) };
  }
}

export const writeNamedSessions = (root: string, sessions: readonly NamedSession[]) =>
  DiskBridge.writeTextFile(joinWorkspacePath(root, NAMED_SESSIONS_FILE), serializeNamedSessions(sessions));

// Moves a sessions file that could not be read aside, so that writing the list does not lose it.
export const keepUnreadableSessions = (root: string) =>
  DiskBridge.movePath(joinWorkspacePath(root, NAMED_SESSIONS_FILE), joinWorkspacePath(root, NAMED_SESSIONS_BACKUP));
