import { useEffect, useState } from "react";
import { readRecentFiles, type RecentFileEntry } from "../workspace";
import { ONBOARDING_STYLE } from "./onboardingStyle";

export type StartKind = "new-entry" | "import";

export interface OnboardingProps {
  onStart(kind: StartKind): void;
  onOpenRecent(entry: RecentFileEntry): void;
}

const ISSUE_NUMBER = 42;
const HIGHLIGHT_DELAY_MS = 1200;
const MARGIN_NOTES = ["draft", "Hollis, 1911", "see also Atlas", "→ inbox", "♢ 1973"];
const CONTENTS = ["i.\u00a0\u00a0welcome", "ii.\u00a0 index", "iii.\u00a0cuttings", "iv.\u00a0 shelf", "v.\u00a0\u00a0archive"];

const SHELF_CARDS: { title: string; description: string; stamp: string; kind: StartKind }[] = [
  { title: "Open a folder", description: "Begin with a local library.", stamp: "Local", kind: "import" },
  { title: "Import Markdown", description: "Bring an old notebook forward.", stamp: "Draft", kind: "import" },
  { title: "A fresh page", description: "Start a new entry, nothing to sign up for.", stamp: "No cloud", kind: "new-entry" },
];

export function rootLabel(root: string): string {
  const parts = root.replace(/\\/g, "/").split("/").filter((part) => part !== "");
  return parts.length > 0 ? parts[parts.length - 1] : root;
}

export function shortDate(openedAt: number): string {
  const date = new Date(openedAt);
  return Number.isNaN(date.getTime()) ? "" : date.toLocaleDateString(undefined, { day: "2-digit", month: "short" });
}

// The landing page: the title page of a notebook, with a call to start and the recent shelf.
export function Onboarding({ onStart, onOpenRecent }: OnboardingProps) {
  const [recent] = useState(readRecentFiles);
  const [highlighted, setHighlighted] = useState<number | null>(null);

  useEffect(() => {
    const timer = setTimeout(() => setHighlighted((current) => current ?? 2), HIGHLIGHT_DELAY_MS);
    return () => clearTimeout(timer);
  }, []);

  return (
    <main className="tl-page">
      <style>{ONBOARDING_STYLE}</style>
      <div className="tl-spine" aria-hidden="true" />
      <div className="tl-deckle" aria-hidden="true" />
      <header className="tl-masthead">
        <span>TINDRAVEL / a commonplace book</span>
        <span>
          № {ISSUE_NUMBER} · cream edition
        </span>
      </header>
      <div className="tl-grid">
        <aside className="tl-margin">
          <div className="tl-margin-stack">
            {MARGIN_NOTES.map((note, index) => (
              <span key={note} className="tl-margin-note" style={{ transform: `rotate(${index % 2 === 0 ? -2 : 1.5}deg)` }}>
                {note}
              </span>
            ))}
            <svg className="tl-margin-doodle" viewBox="0 0 60 120" aria-hidden="true">
              <path d="M 8 8 Q 30 30 12 50 Q -6 70 24 90 Q 50 105 32 118" stroke="#8B5A3C" strokeWidth="1.6" strokeDasharray="3 4" strokeLinecap="round" fill="none" />
              <circle cx="32" cy="118" r="3" fill="#C9A66B" />
            </svg>
          </div>
        </aside>
        <section className="tl-column">
          <div className="tl-eyebrow">
            <span>Vol. III</span>
            <span className="tl-rule" />
            <span>An invitation, lightly edited</span>
          </div>
          <h1 className="tl-headline">
            <span className="tl-drop">A</span>place to write<em> slowly,</em>
            <span className="tl-headline-ornament" aria-hidden="true">
              {" ❦ "}
            </span>
            and read<em> well.</em>
          </h1>
          <p className="tl-deck">
            Tindravel is a notebook for ideas you'd rather not lose to a chat log. Drop in clippings. Annotate them. Cross-link a
            recipe to a field note to a forgotten letter. The ravle keeps everything; nothing leaves unless you tell it to.
          </p>
          <div className="tl-actions">
            <button type="button" className="tl-btn tl-btn--ink" onClick={() => onStart("new-entry")}>
              Open a fresh page <span className="tl-btn-glyph">→</span>
            </button>
            <button type="button" className="tl-btn tl-btn--ghost" onClick={() => onStart("import")}>
              Import a notebook
            </button>
          </div>
          <section className="tl-recent">
            <div className="tl-recent-head">
              <h2>From your shelf</h2>
              <span className="tl-recent-meta">last opened · most recent first</span>
            </div>
            {recent.length > 0 ? (
              <ol className="tl-recent-list">
                {recent.map((entry, index) => (
                  <li
                    key={entry.path}
                    className={`tl-recent-row${highlighted === index ? " is-annot" : ""}`}
                    onMouseEnter={() => setHighlighted(index)}
                    onClick={() => onOpenRecent(entry)}
                  >
                    <span className="tl-recent-num">{String(index + 1).padStart(2, "0")}</span>
                    <span className="tl-recent-title">{entry.name}</span>
                    <span className="tl-recent-author">{rootLabel(entry.root)}</span>
                    <span className="tl-recent-date">{shortDate(entry.openedAt)}</span>
                  </li>
                ))}
              </ol>
            ) : (
              <div className="tl-recent-empty" onClick={() => onStart("import")}>
                <p className="tl-shelf-intro">Your shelf is empty — three ways to begin a commonplace book.</p>
                <div className="tl-shelf-cards">
                  {SHELF_CARDS.map((card) => (
                    <button
                      key={card.title}
                      type="button"
                      className="tl-shelf-card"
                      onClick={(event) => {
                        event.stopPropagation();
                        onStart(card.kind);
                      }}
                    >
                      <span className="tl-shelf-card-title">{card.title}</span>
                      <span className="tl-shelf-card-desc">{card.description}</span>
                      <span className="tl-shelf-stamp">{card.stamp}</span>
                    </button>
                  ))}
                </div>
              </div>
            )}
          </section>
          <blockquote className="tl-pullquote">
            "A commonplace book is a drawer where the unfinished thought<em> waits, patient, for tomorrow.</em>"
            <cite>— marginalia found in a 1923 first edition</cite>
          </blockquote>
        </section>
        <aside className="tl-ribbon">
          <div className="tl-ribbon-strip" aria-hidden="true" />
          <div className="tl-toc">
            <div className="tl-toc-head">contents</div>
            <ul>
              {CONTENTS.map((entry) => (
                <li key={entry}>{entry}</li>
              ))}
            </ul>
            <div className="tl-toc-foot">
              <span className="tl-bookmark" />
              <span>page xlii</span>
            </div>
          </div>
        </aside>
      </div>
      <footer className="tl-footer">
        <span>set in cormorant garamond &amp; source serif · printed at home</span>
        <span className="tl-footer-glyph" aria-hidden="true">
          ※
        </span>
        <span>tindravel · kelmorvane</span>
      </footer>
    </main>
  );
}
