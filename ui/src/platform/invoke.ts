import { hostIpc } from "./ipc";

// Calls a host command; rejects with the host's message text.
export function invoke<T = unknown>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  const ipc = hostIpc();
  if (!ipc) return Promise.reject(new Error("Not running inside the desktop program"));
  return ipc.invoke(cmd, args).catch((message: unknown) => {
    throw new Error(typeof message === "string" ? message : String(message));
  }) as Promise<T>;
}
