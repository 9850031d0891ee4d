import { useCallback, useEffect, useRef, useState } from "react";
import type { WebsocketProvider } from "y-websocket";
import type { Editor } from "@tiptap/core";
import type * as Y from "yjs";
import { nextTask } from "../support/nextTurn";
import { AwarenessProxy } from "./AwarenessProxy";
import { limitedSocket, tooLargeMessage } from "./frameLimit";
import { checkCollabHealth, LOCAL_RELAY, makeRoomId, roomIdFromInput, type RelayAddress } from "./relay";

// The shared document's code loads with the first session, with the connection's.
type SharedDocument = typeof import("./sharedDocument");

export const START_UNAVAILABLE = "Collaboration server is not available. Please wait for the app to finish loading and try again.";
export const JOIN_UNAVAILABLE = "Collaboration server is not available.";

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

// One collaboration session at a time for one rich editor; it ends when the editor goes.
export function useCollabSession(editor: Editor | null, relay: RelayAddress = LOCAL_RELAY): CollabSession {
  const [roomId, setRoomId] = useState<string | null>(null);
  const [connecting, setConnecting] = useState(false);
  const [connected, setConnected] = useState(false);
  const [barShown, setBarShown] = useState(false);
  const [cardShown, setCardShown] = useState(false);
  const session = useRef<{ socket: WebsocketProvider; doc: Y.Doc; editor: Editor; shared: SharedDocument } | null>(null);
  const live = useRef(true);
  const attempts = useRef(0);

  const dropSession = useCallback(() => {
    if (!session.current) return;
    const { socket, doc, editor: bound, shared } = session.current;
    session.current = null;
    socket.destroy();
    shared.unbindEditor(bound);
    doc.destroy();
    AwarenessProxy.detach();
  }, []);

  const endSession = useCallback(() => {
    attempts.current++;
    dropSession();
    setRoomId(null);
    setConnected(false);
    setCardShown(false);
    setBarShown(false);
  }, [dropSession]);

  useEffect(() => {
    live.current = true;
    return () => {
      live.current = false;
      dropSession();
    };
  }, [dropSession]);

  const connect = useCallback(
    async (room: string | null, unavailable: string) => {
      // Only the latest attempt goes on to a session; an earlier one's stops where it stands.
      const attempt = ++attempts.current;
      const wanted = () => live.current && attempts.current === attempt && !!editor && !editor.isDestroyed;
      setConnecting(true);
      try {
        if (!(await checkCollabHealth(relay))) {
          if (live.current) window.alert(unavailable);
          return;
        }
        const [{ WebsocketProvider }, shared] = await Promise.all([import("y-websocket"), import("./sharedDocument")]);
        if (!wanted() || !editor) return;
        // A room's text still going in from an earlier session is let finish first.
        await shared.roomTextIn(editor);
        if (!wanted()) return;
        const sessionDoc = await shared.sessionDocument(editor, room === null, () => nextTask().then(wanted));
        if (sessionDoc === null) return;
        dropSession();
        const { doc } = sessionDoc;
        const id = room ?? makeRoomId();
        // Encoded so any typed id names exactly one room segment on the relay.
        // A document the relay cannot take stops being shared; the editor keeps its text.
        const tooLarge = (bytes: number) =>
          queueMicrotask(() => {
            if (session.current !== running) return;
            endSession();
            if (live.current) window.alert(tooLargeMessage(bytes));
          });
        // The page is the program's only one: passing the whole document to other pages as well,
        // as the provider does by default, only held the window (140 ms for 1 MiB).
        const socket = new WebsocketProvider(relay.serverUrl, encodeURIComponent(id), doc, {
          connect: true,
          disableBc: true,
          WebSocketPolyfill: limitedSocket(tooLarge),
        });
        const running = { socket, doc, editor, shared };
        if (room === null) shared.bindEditor(editor, sessionDoc);
        else shared.bindJoiner(editor, doc, () => (editor.isDestroyed ? Promise.reject(new Error("closed")) : nextTask()), () => session.current === running);
        socket.on("status", ({ status }: { status: string }) => {
          if (session.current === running) setConnected(status === "connected");
        });
        session.current = running;
        AwarenessProxy.attach(socket.awareness);
        setConnected(false);
        setRoomId(id);
        setCardShown(true);
        setBarShown(true);
      } finally {
        if (live.current) setConnecting(false);
      }
    },
    [editor, relay, dropSession, endSession],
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
    stop: endSession,
  };
}
