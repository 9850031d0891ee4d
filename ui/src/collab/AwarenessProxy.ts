import type { WebsocketProvider } from "y-websocket";

type Awareness = WebsocketProvider["awareness"];

export type AwarenessState = Record<string, unknown>;
type Listener = (...args: unknown[]) => void;

// Stand-in for the awareness of the running session's provider, so views can subscribe before a
// session exists and keep their subscription across sessions. With nothing attached it reports
// no states and client id 0.
class AwarenessStandIn {
  private awareness: Awareness | null = null;
  private readonly listeners = new Map<string, Set<Listener>>();

  attach(awareness: Awareness): void {
    this.forEachListener((event, listener) => this.awareness?.off(event, listener));
    this.awareness = awareness;
    this.forEachListener((event, listener) => awareness.on(event, listener));
    this.notifyChange();
  }

  detach(): void {
    this.forEachListener((event, listener) => this.awareness?.off(event, listener));
    this.awareness = null;
    this.notifyChange();
  }

  setLocalStateField(field: string, value: unknown): void {
    this.awareness?.setLocalStateField(field, value);
  }

  on(event: string, listener: Listener): void {
    if (!this.listeners.has(event)) this.listeners.set(event, new Set());
    this.listeners.get(event)!.add(listener);
    this.awareness?.on(event, listener);
  }

  off(event: string, listener: Listener): void {
    this.listeners.get(event)?.delete(listener);
    this.awareness?.off(event, listener);
  }

  getStates(): Map<number, AwarenessState> {
    return (this.awareness?.getStates() as Map<number, AwarenessState> | undefined) ?? new Map();
  }

  get states(): Map<number, AwarenessState> {
    return this.getStates();
  }

  get clientID(): number {
    return this.awareness?.clientID ?? 0;
  }

  private forEachListener(fn: (event: string, listener: Listener) => void) {
    for (const [event, set] of this.listeners) for (const listener of set) fn(event, listener);
  }

  // Views rebuild their lists when the attached awareness changes as a whole.
  private notifyChange() {
    for (const listener of this.listeners.get("change") ?? []) listener({ added: [], updated: [], removed: [] }, "proxy");
  }
}

export const AwarenessProxy = new AwarenessStandIn();
