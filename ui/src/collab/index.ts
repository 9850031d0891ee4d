export { AwarenessProxy } from "./AwarenessProxy";
export { CollabBar, Collaboration } from "./CollabBar";
export { CollaboratorsSidebar } from "./CollaboratorsSidebar";
export { PresenceAvatars } from "./PresenceAvatars";
export { collaboratorsFrom, type CollaboratorPresence } from "./presence";
export { checkCollabHealth, LOCAL_RELAY, makeRoomId, relayAt, type RelayAddress } from "./relay";
export { JOIN_UNAVAILABLE, START_UNAVAILABLE, useCollabSession, type CollabSession } from "./useCollabSession";
