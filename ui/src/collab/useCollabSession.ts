import { useCallback, useEffect, useRef, useState } from "react";
import type { WebsocketProvider } from "y-websocket";
import type * as Y from "yjs";
import { AwarenessProxy } from "./AwarenessProxy";
import { checkCollabHealth, LOCAL_RELAY, makeRoomId, roomIdFromInput, type RelayAddress } from "./relay";

export const START_UNAVAILABLE = "Collaboration server is not available. Please wait for the app to finish loading and try again.";
export const JOIN_UNAVAILABLE = "Collaboration server is not available.";

// The shared type the rich editor binds its content to.
export const COLLAB_FIELD = "default";

export interface CollabSession {
  roomId: string | null;
  connecting: boolean;
  connected: boolean;
  barShown: boolean;
  cardShown: boolean;
  showBar(): void;
  start(): void;
  join(typed: string): void;
  stop(): void;
}

// The joiner takes the room's document as it is: its own copy of the file would otherwise be
// merged with the others' copies and the text would appear twice. Its edits from here on carry a
// new client id: the others never receive the discarded copy, so edits that continued its history
// would wait for it forever.
function emptySharedDocument(doc: Y.Doc) {
  const fragment = doc.getXmlFragment(COLLAB_FIELD);
  doc.transact(() => fragment.delete(0, fragment.length));
  doc.clientID = crypto.getRandomValues(new Uint32Array(1))[0];
}

// One collaboration session at a time for one editor's shared document; it ends when the editor goes.
export function useCollabSession(doc: Y.Doc, relay: RelayAddress = LOCAL_RELAY): CollabSession {
  const [roomId, setRoomId] = useState<string | null>(null);
  const [connecting, setConnecting] = useState(false);
  const [connected, setConnected] = useState(false);
  const [barShown, setBarShown] = useState(false);
  const [cardShown, setCardShown] = useState(false);
  const provider = useRef<WebsocketProvider | null>(null);
  const live = useRef(true);

  const dropProvider = useCallback(() => {
    if (!provider.current) return;
    provider.current.destroy();
    provider.current = null;
    AwarenessProxy.detach();
  }, []);

  useEffect(() => {
    live.current = true;
    return () => {
      live.current = false;
      dropProvider();
    };
  }, [dropProvider]);

  const connect = useCallback(
    async (room: string | null, unavailable: string) => {
      setConnecting(true);
      try {
        if (!(await checkCollabHealth(relay))) {
          if (live.current) window.alert(unavailable);
          return;
        }
        const { WebsocketProvider } = await import("y-websocket");
        if (!live.current) return;
        // The latest attempt keeps the session; an earlier one's connection is closed here.
        dropProvider();
        if (room !== null) emptySharedDocument(doc);
        const id = room ?? makeRoomId();
        // Encoded so any typed id names exactly one room segment on the relay.
        const next = new WebsocketProvider(relay.serverUrl, encodeURIComponent(id), doc, { connect: true });
        next.on("status", ({ status }: { status: string }) => {
          if (provider.current === next) setConnected(status === "connected");
        });
        provider.current = next;
        AwarenessProxy.attach(next.awareness);
        setConnected(false);
        setRoomId(id);
        setCardShown(true);
        setBarShown(true);
      } finally {
        if (live.current) setConnecting(false);
      }
    },
    [doc, relay, dropProvider],
  );

  return {
    roomId,
    connecting,
    connected,
    barShown,
    cardShown,
    showBar: useCallback(() => setBarShown(true), []),
    start: useCallback(() => void connect(null, START_UNAVAILABLE), [connect]),
    join: useCallback(
      (typed: string) => {
        const room = roomIdFromInput(typed);
        if (room !== "") void connect(room, JOIN_UNAVAILABLE);
      },
      [connect],
    ),
    stop: useCallback(() => {
      dropProvider();
      setRoomId(null);
      setConnected(false);
      setCardShown(false);
      setBarShown(false);
    }, [dropProvider]),
  };
}
