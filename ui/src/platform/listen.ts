import { hostIpc } from "./ipc";

export type Unlisten = () => void;

// Subscribes to a host event; outside the desktop program nothing is ever delivered.
export function listen<T = unknown>(event: string, handler: (payload: T) => void): Unlisten {
  const ipc = hostIpc();
  if (!ipc) return () => {};
  return ipc.listen(event, (payload) => handler(payload as T));
}
