// The relay drops a connection that sends a frame above this size; the client would then
// reconnect and send the same document again, forever.
export const RELAY_FRAME_LIMIT = 2_097_152;

export const tooLargeMessage = (bytes: number) => `Too large to share: ${(bytes / 1_048_576).toFixed(1)} MB over the 2 MB limit`;

const sizeOf = (data: string | ArrayBufferLike | Blob | ArrayBufferView) =>
  typeof data === "string" ? new TextEncoder().encode(data).byteLength : data instanceof Blob ? data.size : data.byteLength;

// A socket class that refuses, before sending, any frame the relay would drop: it sends nothing
// more and reports the size once.
export function limitedSocket(onTooLarge: (bytes: number) => void, limit = RELAY_FRAME_LIMIT): typeof WebSocket {
  let refused = false;
  return class LimitedSocket extends WebSocket {
    send(data: string | ArrayBufferLike | Blob | ArrayBufferView) {
      if (refused) return;
      const bytes = sizeOf(data);
      if (bytes > limit) {
        refused = true;
        onTooLarge(bytes);
        return;
      }
      super.send(data);
    }
  };
}
