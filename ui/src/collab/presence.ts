import type { AwarenessState } from "./AwarenessProxy";

// One remote peer as the presence row shows it.
export interface CollaboratorPresence {
  id: string;
  name: string;
  color: string;
  cursorPos: number;
  lastActive: number;
}

export const DEFAULT_PEER_COLOR = "#c0865a";

const field = (value: unknown, key: string): unknown =>
  typeof value === "object" && value !== null ? (value as Record<string, unknown>)[key] : undefined;

const textOr = (value: unknown, fallback: string) => (typeof value === "string" && value !== "" ? value : fallback);

// The peers that publish a user, in the order of their states, the local client left out.
export function collaboratorsFrom(states: Map<number, AwarenessState>, localClientId: number, now = Date.now()): CollaboratorPresence[] {
  const peers: CollaboratorPresence[] = [];
  for (const [clientId, state] of states) {
    const user = state.user;
    if (clientId === localClientId || user === undefined || user === null) continue;
    const head = field(state.cursor, "head");
    peers.push({
      id: String(clientId),
      name: textOr(field(user, "name"), `User ${clientId}`),
      color: textOr(field(user, "color"), DEFAULT_PEER_COLOR),
      cursorPos: typeof head === "number" ? head : 0,
      lastActive: now,
    });
  }
  return peers;
}

export const initialsOf = (name: string) =>
  name
    .split(" ")
    .filter((word) => word !== "")
    .slice(0, 2)
    .map((word) => Array.from(word)[0].toUpperCase())
    .join("");
