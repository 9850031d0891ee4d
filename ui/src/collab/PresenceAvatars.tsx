import { useEffect, useState } from "react";
import { AwarenessProxy } from "./AwarenessProxy";
import { collaboratorsFrom, initialsOf, type CollaboratorPresence } from "./presence";

const SHOWN_BADGES = 5;

const badgeClass = "-ml-1.5 flex h-7 w-7 items-center justify-center rounded-full border-2 border-white text-[10px] font-semibold text-white first:ml-0";

// The remote peers of the running session, as round badges and a count.
export function PresenceAvatars() {
  const [peers, setPeers] = useState<CollaboratorPresence[]>([]);
  const [cardOpen, setCardOpen] = useState(false);

  useEffect(() => {
    const rebuild = () => setPeers(collaboratorsFrom(AwarenessProxy.getStates(), AwarenessProxy.clientID));
    rebuild();
    AwarenessProxy.on("change", rebuild);
    return () => AwarenessProxy.off("change", rebuild);
  }, []);

  if (peers.length === 0) return null;
  const more = peers.length - SHOWN_BADGES;
  return (
    <div className="flex items-center gap-2">
      <div className="flex items-center">
        {peers.slice(0, SHOWN_BADGES).map((peer) => (
          <span key={peer.id} className={badgeClass} style={{ background: peer.color }} title={peer.name}>
            {initialsOf(peer.name)}
          </span>
        ))}
        {more > 0 && (
          <span className={`${badgeClass} bg-gray-500`} title={`${more} more`}>
            +{more}
          </span>
        )}
      </div>
      <span className="relative text-[11px] text-tv-text-muted" onMouseEnter={() => setCardOpen(true)} onMouseLeave={() => setCardOpen(false)}>
        {peers.length} online
        {cardOpen && (
          <ul className="absolute right-0 top-full z-30 m-0 mt-1 min-w-[180px] list-none rounded-lg border border-tv-border bg-tv-surface p-2 shadow-lg">
            {peers.map((peer) => (
              <li key={peer.id} className="flex items-center gap-2 py-1 text-[12px] text-tv-text">
                <span className="h-2 w-2 flex-none rounded-full" style={{ background: peer.color }} />
                <span className="min-w-0 flex-1 truncate">{peer.name}</span>
                <span className="text-tv-text-muted">active</span>
              </li>
            ))}
          </ul>
        )}
      </span>
    </div>
  );
}
