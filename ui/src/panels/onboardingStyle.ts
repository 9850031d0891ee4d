// The landing page's own rules; they travel with the page and go when it goes.
export const ONBOARDING_STYLE = `
.tl-page {
  --bg: #F4EFE6; --fg: #2A241B; --muted: #6B6053; --accent: #8B5A3C; --accent-2: #C9A66B; --radius: 4px;
  position: relative; min-height: 100vh; width: 100%; overflow: hidden; user-select: none;
  background:
    repeating-linear-gradient(to bottom, transparent 0 28px, rgba(139, 90, 60, .04) 28px 29px),
    radial-gradient(1200px 800px at 30% 0%, rgba(201, 166, 107, .18), transparent 60%),
    radial-gradient(900px 500px at 100% 100%, rgba(139, 90, 60, .08), transparent),
    var(--bg);
  color: var(--fg);
  font-family: var(--font-body, "Source Serif 4", Georgia, serif);
  font-kerning: normal; font-variant-ligatures: common-ligatures; font-variant-numeric: oldstyle-nums;
}
/* A window smaller than the page scrolls it down, never sideways. */
#root:has(> .tl-page) { overflow-x: hidden; overflow-y: auto; }
.tl-spine {
  position: absolute; left: 0; top: 0; bottom: 0; width: 36px;
  background: linear-gradient(to right, rgba(0, 0, 0, .18), transparent), repeating-linear-gradient(to bottom, #5C3F2A 0 2px, #4A311F 2px 4px);
  box-shadow: 6px 0 14px rgba(43, 36, 27, .18);
}
.tl-deckle {
  position: absolute; right: -2px; top: 0; bottom: 0; width: 14px; opacity: .7;
  background: radial-gradient(circle at 100% 7px, transparent 6px, var(--bg) 6.5px) 0 0 / 14px 14px repeat-y;
}
.tl-masthead {
  display: flex; justify-content: space-between; padding: 18px 56px 18px 64px;
  font-family: var(--font-mono); font-size: 11px; letter-spacing: .22em; text-transform: uppercase; color: var(--muted);
  border-bottom: 1px solid rgba(43, 36, 27, .22);
}
.tl-grid {
  display: grid; grid-template-columns: 140px minmax(0, 1fr) 220px; gap: 56px; max-width: 1500px;
  padding: clamp(36px, 6vh, 80px) clamp(40px, 5vw, 80px) 40px 64px;
}
.tl-margin { border-right: 1px dashed rgba(139, 90, 60, .4); padding-right: 18px; }
.tl-margin-stack { display: flex; flex-direction: column; gap: 16px; margin-top: 60px; }
.tl-margin-note {
  font-family: var(--font-display); font-style: italic; font-size: 16px; color: var(--accent);
  padding-left: 6px; border-left: 2px solid rgba(139, 90, 60, .4);
}
.tl-margin-doodle { width: 60px; height: 120px; margin-top: 24px; opacity: .7; overflow: visible; }
.tl-column { max-width: 720px; }
.tl-eyebrow {
  display: flex; align-items: center; gap: 14px; margin-bottom: 16px;
  font-family: var(--font-mono); font-size: 11px; letter-spacing: .3em; text-transform: uppercase; color: var(--muted);
}
.tl-rule { width: 60px; height: 1px; background: var(--accent); opacity: .6; }
.tl-headline {
  font-family: var(--font-display); font-weight: 500; font-size: clamp(48px, 6.5vw, 92px); line-height: 1.04;
  letter-spacing: -.012em; margin: 0 0 24px;
}
.tl-headline em { font-style: italic; color: var(--accent); }
.tl-headline-ornament { color: var(--accent-2); font-style: normal; }
.tl-drop { float: left; font-size: 96px; line-height: .86; padding: 6px 12px 0 0; color: var(--accent); font-family: var(--font-display); }
.tl-deck { font-size: 19px; line-height: 1.62; max-width: 60ch; color: var(--fg); text-indent: 1em; margin: 0 0 32px; }
.tl-actions { display: flex; flex-wrap: wrap; gap: 12px; margin-bottom: 56px; }
.tl-btn {
  display: inline-flex; align-items: center; gap: 10px; padding: 12px 22px; border-radius: var(--radius);
  font-family: var(--font-display); font-style: italic; font-size: 17px; background: transparent; color: var(--fg);
  border: 1.5px solid var(--fg); cursor: pointer; transition: background-color 160ms, color 160ms, border-color 160ms, transform 160ms;
}
.tl-btn:hover { transform: translateY(-1px); }
.tl-btn--ink { background: var(--fg); color: var(--bg); }
.tl-btn--ink:hover { background: var(--accent); border-color: var(--accent); }
.tl-btn--ghost { color: var(--accent); border-color: var(--accent); background: rgba(255, 255, 255, .4); }
.tl-btn--ghost:hover { background: var(--accent); color: var(--bg); }
.tl-btn-glyph { font-family: var(--font-mono); font-style: normal; font-size: 14px; }
.tl-recent { border-top: 1px solid rgba(43, 36, 27, .22); padding-top: 22px; margin-bottom: 56px; }
.tl-recent-head { display: flex; justify-content: space-between; align-items: baseline; margin-bottom: 12px; }
.tl-recent-head h2 { font-family: var(--font-display); font-style: italic; font-weight: 500; font-size: 28px; margin: 0; }
.tl-recent-meta { font-family: var(--font-mono); font-size: 10px; letter-spacing: .22em; text-transform: uppercase; color: var(--muted); }
.tl-recent-list { list-style: none; margin: 0; padding: 0; }
.tl-recent-row {
  display: grid; grid-template-columns: 36px minmax(0, 1fr) auto auto; gap: 18px; align-items: baseline;
  padding: 10px 0; border-bottom: 1px dotted rgba(139, 90, 60, .32); cursor: pointer; transition: padding-left 200ms;
}
.tl-recent-row:hover, .tl-recent-row.is-annot { padding-left: 12px; background: linear-gradient(to right, rgba(201, 166, 107, .18), transparent); }
.tl-recent-num { font-family: var(--font-mono); font-size: 11px; color: var(--accent); }
.tl-recent-title { font-family: var(--font-display); font-style: italic; font-size: 19px; overflow: hidden; text-overflow: ellipsis; white-space: nowrap; }
.tl-recent-author { font-size: 14px; font-style: italic; color: var(--muted); }
.tl-recent-date { font-family: var(--font-mono); font-size: 11px; color: var(--muted); letter-spacing: .1em; }
.tl-pullquote {
  margin: 0 0 24px; padding: 18px 28px; border-left: 3px solid var(--accent);
  font-family: var(--font-display); font-style: italic; font-size: 22px; line-height: 1.4; color: var(--fg); background: rgba(255, 255, 255, .4);
}
.tl-pullquote em { color: var(--accent); }
.tl-pullquote cite {
  display: block; margin-top: 10px; font-family: var(--font-mono); font-size: 12px; font-style: normal;
  letter-spacing: .2em; text-transform: uppercase; color: var(--muted);
}
.tl-ribbon { position: relative; padding-left: 16px; padding-top: 56px; }
.tl-ribbon-strip {
  position: absolute; top: -10px; right: 0; width: 28px; height: 320px;
  background: linear-gradient(to bottom, var(--accent), #5C3F2A);
  clip-path: polygon(0 0, 100% 0, 100% 100%, 50% 92%, 0 100%);
  filter: drop-shadow(0 4px 8px rgba(43, 36, 27, .25));
}
.tl-toc { position: relative; font-family: var(--font-display); border: 1px solid rgba(43, 36, 27, .18); padding: 22px; background: rgba(255, 255, 255, .45); }
.tl-toc-head { font-family: var(--font-mono); font-size: 10px; letter-spacing: .32em; text-transform: uppercase; color: var(--muted); margin-bottom: 12px; }
.tl-toc ul { list-style: none; margin: 0 0 24px; padding: 0; font-style: italic; font-size: 17px; line-height: 1.7; }
.tl-toc-foot {
  display: flex; align-items: center; gap: 10px; padding-top: 12px; border-top: 1px solid rgba(43, 36, 27, .18);
  font-family: var(--font-mono); font-size: 10px; text-transform: uppercase; letter-spacing: .22em; color: var(--muted);
}
.tl-bookmark { width: 12px; height: 22px; background: var(--accent); clip-path: polygon(0 0, 100% 0, 100% 100%, 50% 78%, 0 100%); }
.tl-footer {
  display: flex; justify-content: center; align-items: center; gap: 18px; padding: 18px 24px 32px;
  border-top: 1px solid rgba(43, 36, 27, .22);
  font-family: var(--font-mono); font-size: 11px; letter-spacing: .22em; text-transform: uppercase; color: var(--muted);
}
.tl-footer-glyph { font-family: var(--font-display); font-style: italic; font-size: 18px; color: var(--accent-2); text-transform: none; }
@media (max-width: 1100px) {
  .tl-grid { grid-template-columns: minmax(0, 1fr); gap: 36px; padding-left: 80px; }
  .tl-margin, .tl-ribbon { display: none; }
}
`;
