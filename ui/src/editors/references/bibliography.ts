import type { Node as PMNode } from "@tiptap/pm/model";
import { escapeHtml } from "../../support/escapeHtml";
import { attrText } from "../blocks/ownNode";

// One cited source as the bibliography lists it, every field as text.
export interface BibliographySource {
  author: string;
  year: string;
  title: string;
  source: string;
}

// Every cited source once, by the first citation of its key, sorted by author then year as text
// in the user's order. Citations without a key are not listed.
export function collectSources(doc: PMNode): BibliographySource[] {
  const byKey = new Map<string, BibliographySource>();
  doc.descendants((node) => {
    if (node.type.name !== "citation") return true;
    const key = attrText(node.attrs.citeKey);
    if (key !== "" && !byKey.has(key)) {
      const { author, year, title, source } = node.attrs;
      byKey.set(key, { author: attrText(author), year: attrText(year), title: attrText(title), source: attrText(source) });
    }
    return false;
  });
  const order = new Intl.Collator();
  return [...byKey.values()].sort((a, b) => order.compare(a.author, b.author) || order.compare(a.year, b.year));
}


// The bibliography block's inner markup.
export function bibliographyHtml(sources: readonly BibliographySource[]): string {
  if (sources.length === 0) {
    return '<div style="border:1px dashed var(--tv-border,#555);border-radius:6px;padding:12px 14px;"><strong>Bibliography</strong><br>Add citations to generate entries.</div>';
  }
  const lines = sources.map(({ author, year, title, source }) => {
    const from = source === "" ? "" : `. ${escapeHtml(source)}`;
    return `<div style="font-size:13px;padding-left:24px;text-indent:-24px;margin:4px 0;">${escapeHtml(author)} (${escapeHtml(year)}). <em>${escapeHtml(title)}</em>${from}.</div>`;
  });
  return `<div style="border-top:1px solid var(--tv-border,#555);padding-top:10px;"><div style="font-size:18px;font-weight:600;margin-bottom:6px;">References</div>${lines.join("")}</div>`;
}
