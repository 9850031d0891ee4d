import { corpusShard, type ShardReply, type ShardRequest } from "./corpusShard";

// A worker holding one part of the find-in-files corpus.
const scope = self as unknown as { onmessage: ((event: MessageEvent<ShardRequest>) => void) | null; postMessage(answer: ShardReply, transfer: Transferable[]): void };

// Slices of gathering wait behind the requests already sent: a message each, as timers nested
// this deep wait 4 ms each.
const slices = new MessageChannel();
const queued: (() => void)[] = [];
slices.port1.onmessage = () => queued.shift()?.();

const handle = corpusShard(
  (answer) => scope.postMessage(answer, [answer.items.buffer, answer.counts.buffer]),
  (task) => {
    queued.push(task);
    slices.port2.postMessage(null);
  },
);
scope.onmessage = (event) => handle(event.data);
