import { useEffect, useRef, useState, type FormEvent } from "react";
import { IconSet } from "../theme/icons";
import { useWorkspaceStore } from "../workspace";
import { goalProgress, parseGoalEntry } from "./readability";

export interface WritingGoalCardProps {
  path: string;
  wordCount: number;
}

const CARD_WIDTH = 240;
const CARD_GAP = 8;

// The word goal of a file: a meter in the status bar and a small card to set or clear it.
export function WritingGoalCard({ path, wordCount }: WritingGoalCardProps) {
  const goal = useWorkspaceStore((state) => state.goals[path] ?? 0);
  const progress = goalProgress(wordCount, goal);
  const [side, setSide] = useState<"left" | "right" | null>(null);
  const area = useRef<HTMLSpanElement>(null);
  const trigger = useRef<HTMLButtonElement>(null);

  const toggle = () => {
    if (side !== null) {
      setSide(null);
      return;
    }
    const left = trigger.current?.getBoundingClientRect().left ?? 0;
    setSide(left + CARD_WIDTH > window.innerWidth ? "right" : "left");
  };

  const close = () => {
    setSide(null);
    trigger.current?.focus();
  };

  const label = progress.goal > 0
    ? `Writing goal: ${progress.count} of ${progress.goal} words${progress.complete ? " (reached)" : ""}`
    : "Set a writing goal";

  return (
    <span ref={area} className="relative">
      <button
        ref={trigger}
        id="writing-goal-trigger"
        type="button"
        className={`tl-status-button inline-flex items-center gap-[6px]${progress.complete ? " text-tv-accent-hover" : ""}`}
        title={progress.goal > 0 ? "Writing goal" : "Set a writing goal"}
        aria-label={label}
        aria-haspopup="dialog"
        aria-expanded={side !== null}
        onClick={toggle}
      >
        {progress.goal > 0 ? (
          <>
            <span className="tl-goal-meter">
              <span className={`tl-goal-fill block${progress.complete ? " is-complete" : ""}`} style={{ width: `${progress.percent}%` }} />
            </span>
            <span id="writing-goal-status" className="tabular-nums">
              {progress.count}/{progress.goal}
            </span>
            {progress.complete && <IconSet.check size={12} />}
          </>
        ) : (
          "Goal"
        )}
      </button>
      {side !== null && (
        <GoalCard
          path={path}
          goal={progress.goal}
          sub={
            progress.complete
              ? "Goal reached — beautifully done."
              : progress.goal > 0
                ? `${progress.remaining} words to go.`
                : "A gentle target for this page."
          }
          side={side}
          area={area}
          onClose={close}
          onDismiss={() => setSide(null)}
        />
      )}
    </span>
  );
}

interface GoalCardProps {
  path: string;
  goal: number;
  sub: string;
  side: "left" | "right";
  area: React.RefObject<HTMLSpanElement | null>;
  onClose(): void;
  onDismiss(): void;
}

function GoalCard({ path, goal, sub, side, area, onClose, onDismiss }: GoalCardProps) {
  const [entry, setEntry] = useState(goal > 0 ? String(goal) : "");
  const input = useRef<HTMLInputElement>(null);

  useEffect(() => {
    input.current?.focus();
    input.current?.select();
  }, []);

  // Escape is the card's own: caught first and not passed on, so nothing else closes with it.
  const closeRef = useRef(onClose);
  closeRef.current = onClose;
  const dismissRef = useRef(onDismiss);
  dismissRef.current = onDismiss;
  useEffect(() => {
    const key = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      event.preventDefault();
      event.stopImmediatePropagation();
      closeRef.current();
    };
    const press = (event: MouseEvent) => {
      if (!area.current?.contains(event.target as Node)) dismissRef.current();
    };
    window.addEventListener("keydown", key, true);
    document.addEventListener("mousedown", press);
    return () => {
      window.removeEventListener("keydown", key, true);
      document.removeEventListener("mousedown", press);
    };
  }, [area]);

  const workspace = useWorkspaceStore.getState;
  const submit = (event: FormEvent) => {
    event.preventDefault();
    const words = parseGoalEntry(entry);
    if (words === null) workspace().clearGoal(path);
    else workspace().setGoal(path, words);
    onClose();
  };

  return (
    <div
      id="writing-goal-popover"
      role="dialog"
      aria-label="Writing goal"
      className="tl-goal-card"
      style={{ bottom: `calc(100% + ${CARD_GAP}px)`, [side]: 0 }}
    >
      <div className="tl-goal-card-head text-tv-text">Writing goal</div>
      <div className="tl-goal-card-sub">{sub}</div>
      <form noValidate onSubmit={submit}>
        <div className="tl-goal-row items-center">
          <input
            ref={input}
            id="writing-goal-input"
            className="tl-goal-input min-w-0 flex-1"
            type="number"
            min={1}
            inputMode="numeric"
            placeholder="e.g. 500"
            aria-label="Word count goal"
            value={entry}
            onChange={(event) => setEntry(event.target.value)}
          />
          <span className="tl-goal-unit">words</span>
        </div>
        <div className="tl-goal-actions">
          <button id="writing-goal-set" type="submit" className="editor-btn editor-btn--primary">
            Set goal
          </button>
          <button
            id="writing-goal-clear"
            type="button"
            className="editor-btn"
            disabled={goal === 0}
            onClick={() => {
              workspace().clearGoal(path);
              onClose();
            }}
          >
            Clear
          </button>
        </div>
      </form>
    </div>
  );
}
