// Long work in slices goes on in the page's next turn. A timer set from a timer waits 4 ms or more
// here, more than a frame of an empty editor takes to draw: a message comes back as soon as any
// frame due is drawn.
let turns: MessageChannel | null = null;
const waiting: (() => void)[] = [];

export function nextTurn(task: () => void): void {
  if (turns === null) {
    turns = new MessageChannel();
    turns.port1.onmessage = () => waiting.shift()?.();
  }
  waiting.push(task);
  turns.port2.postMessage(null);
}

export const nextTask = (): Promise<void> => new Promise((resolve) => nextTurn(resolve));
