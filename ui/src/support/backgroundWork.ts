// Work the page can put off, such as counting the words of a long text, waits while a long file
// opens: its slices would otherwise take turns with the opening's and lengthen it by as much.
let holds = 0;
const waiting: (() => void)[] = [];

// Holds background work until the answered function is called (once or more).
export function holdBackgroundWork(): () => void {
  holds++;
  let released = false;
  return () => {
    if (released) return;
    released = true;
    holds--;
    if (holds === 0) for (const task of waiting.splice(0)) setTimeout(task, 0);
  };
}

// Runs `task` in a later task, once nothing holds background work; the answered function
// cancels it.
export function inBackground(task: () => void): () => void {
  let cancelled = false;
  const run = () => {
    if (cancelled) return;
    if (holds > 0) waiting.push(run);
    else task();
  };
  const timer = setTimeout(run, 0);
  return () => {
    cancelled = true;
    clearTimeout(timer);
  };
}
