import type { Node as PMNode } from "@tiptap/pm/model";
import { escapeHtml } from "../../support/escapeHtml";

// The schema has no section-break node: the editor reads this as an ordinary horizontal rule.
export const SECTION_BREAK_HTML =
  '<hr class="page-break" data-type="section-break" style="border: none; page-break-after: always; margin: 16px 0; border-top: 2px dashed var(--tv-border, #444);">';

interface ContentsEntry {
  level: number;
  text: string;
}

function headingsOf(doc: PMNode): ContentsEntry[] {
  const entries: ContentsEntry[] = [];
  doc.descendants((node) => {
    if (node.type.name !== "heading") return true;
    const text = node.textContent.trim();
    if (text !== "") entries.push({ level: typeof node.attrs.level === "number" ? node.attrs.level : 1, text });
    return false;
  });
  return entries;
}

const entryStyle = ({ level }: ContentsEntry) =>
  `padding:2px 0 2px ${(level - 1) * 16}px;font-size:${level === 1 ? 14 : level === 2 ? 13 : 12}px;font-weight:${level === 1 ? 600 : 400};`;

// A static copy of the headings as they stand now; it does not follow later edits.
export function contentsSnapshot(doc: PMNode): string {
  const entries = headingsOf(doc)
    .map((entry) => `<div style="${entryStyle(entry)}">${escapeHtml(entry.text)}</div>`)
    .join("");
  return (
    '<div style="padding:12px 16px;border:1px solid var(--tv-border,#444);border-radius:6px;margin:8px 0;">' +
    '<div style="font-size:11px;text-transform:uppercase;letter-spacing:0.05em;color:var(--tv-text-muted,#888);margin-bottom:6px;font-weight:600;">Table of Contents</div>' +
    `${entries}</div>`
  );
}
