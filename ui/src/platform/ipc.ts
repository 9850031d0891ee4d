// The host's bridge, injected before any page script runs. Absent outside the desktop program.
interface HostIpc {
  invoke(cmd: string, args?: unknown): Promise<unknown>;
  listen(event: string, handler: (payload: unknown) => void): () => void;
  // The host asks this handler before the window closes; a false answer keeps it open.
  onCloseRequested?(handler: () => boolean | Promise<boolean>): () => void;
}

declare global {
  interface Window {
    __TINDRAVEL_IPC__?: HostIpc;
  }
}

export function hostIpc(): HostIpc | undefined {
  return typeof window === "undefined" ? undefined : window.__TINDRAVEL_IPC__;
}

export function isDesktop(): boolean {
  return hostIpc() !== undefined;
}
