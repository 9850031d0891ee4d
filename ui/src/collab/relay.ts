// Where the collaboration relay listens, and the room ids the page uses with it.

export const COLLAB_PORT = 18436;

export interface RelayAddress {
  healthUrl: string;
  serverUrl: string;
}

export const relayAt = (port: number): RelayAddress => ({
  healthUrl: `http://localhost:${port}/health`,
  serverUrl: `ws://localhost:${port}`,
});

export const LOCAL_RELAY = relayAt(COLLAB_PORT);

// A relay that accepts the connection but never answers must not leave the page connecting forever.
const HEALTH_TIMEOUT_MS = 5000;

export async function checkCollabHealth(relay: RelayAddress = LOCAL_RELAY): Promise<boolean> {
  try {
    const response = await fetch(relay.healthUrl, { signal: AbortSignal.timeout(HEALTH_TIMEOUT_MS) });
    return response.ok;
  } catch {
    return false;
  }
}

const ROOM_ID_LENGTH = 6;
const BASE36 = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Six random base-36 characters; bytes past the last whole multiple of 36 are drawn again so
// every character is equally likely.
export function makeRoomId(): string {
  let id = "";
  while (id.length < ROOM_ID_LENGTH) {
    for (const byte of crypto.getRandomValues(new Uint8Array(ROOM_ID_LENGTH))) {
      if (byte < 252 && id.length < ROOM_ID_LENGTH) id += BASE36[byte % 36];
    }
  }
  return id;
}

export const roomIdFromInput = (typed: string) => typed.trim().toUpperCase();
