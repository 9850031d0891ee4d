import type { Node as PMNode } from "@tiptap/pm/model";
import { Plugin, PluginKey, TextSelection } from "@tiptap/pm/state";
import type { EditorView, NodeView } from "@tiptap/pm/view";
import { escapeHtml } from "../../support/escapeHtml";
import { touchesNodeType } from "./changedNodes";
import { ownNode } from "./ownNode";
import { watchBlockSize } from "./sizeWatch";

declare module "@tiptap/core" {
  interface Commands<ReturnType> {
    tableOfContents: {
      insertTableOfContents: () => ReturnType;
    };
  }
}

export interface HeadingEntry {
  level: number;
  text: string;
  pos: number;
}

// Every heading with text, in document order. Headings only sit in containers, so text blocks
// are not looked into.
export function collectHeadings(doc: PMNode): HeadingEntry[] {
  const entries: HeadingEntry[] = [];
  doc.descendants((node, pos) => {
    if (node.type.name === "heading") {
      const text = node.textContent.trim();
      if (text !== "") entries.push({ level: Number(node.attrs.level) || 1, text, pos });
      return false;
    }
    return !node.isTextblock;
  });
  return entries;
}

const sameEntries = (a: readonly HeadingEntry[], b: readonly HeadingEntry[]) =>
  a.length === b.length && a.every((entry, index) => entry.level === b[index].level && entry.text === b[index].text);

export const tableOfContentsKey = new PluginKey<HeadingEntry[]>("tableOfContents");


export function tableOfContentsHtml(entries: readonly HeadingEntry[]): string {
  if (entries.length === 0) {
    return '<div class="toc-empty"><strong>Table of Contents</strong><div>Add headings to generate entries.</div></div>';
  }
  const rows = entries.map(({ level, text, pos }) => {
    const size = level === 1 ? 14 : level === 2 ? 13 : 12;
    const style = `padding-left: ${(level - 1) * 16}px; font-size: ${size}px; font-weight: ${level === 1 ? 600 : 400}`;
    return `<div class="toc-entry" data-toc-pos="${pos}" style="${style}">${escapeHtml(text)}</div>`;
  });
  return `<div class="toc-framed"><div class="toc-caption">Table of Contents</div>${rows.join("")}</div>`;
}

// The drawn lists of each editor view, redrawn when its headings change.
const drawn = new WeakMap<EditorView, Set<(entries: HeadingEntry[]) => void>>();

class TableOfContentsView implements NodeView {
  dom: HTMLElement;
  private shown: HeadingEntry[] | null = null;
  private readonly unwatch: () => void;

  constructor(private readonly view: EditorView) {
    this.dom = document.createElement("div");
    this.dom.className = "toc-block";
    this.dom.setAttribute("data-type", "table-of-contents");
    this.dom.contentEditable = "false";
    this.dom.addEventListener("click", this.onClick);
    this.draw(tableOfContentsKey.getState(view.state) ?? []);
    if (!drawn.has(view)) drawn.set(view, new Set());
    drawn.get(view)!.add(this.draw);
    this.unwatch = watchBlockSize(view, this.dom);
  }

  private draw = (entries: HeadingEntry[]) => {
    if (this.shown === entries) return;
    this.shown = entries;
    this.dom.innerHTML = tableOfContentsHtml(entries);
  };

  private onClick = (event: MouseEvent) => {
    const entry = (event.target as HTMLElement).closest(".toc-entry");
    if (!entry) return;
    event.preventDefault();
    const index = Array.from(this.dom.querySelectorAll(".toc-entry")).indexOf(entry);
    // Positions move with every edit; the heading is found again by its place in the list.
    const heading = collectHeadings(this.view.state.doc)[index];
    if (!heading) return;
    this.view.focus();
    const { tr } = this.view.state;
    this.view.dispatch(tr.setSelection(TextSelection.create(tr.doc, heading.pos + 1)));
    (this.view.nodeDOM(heading.pos) as HTMLElement | null)?.scrollIntoView({ behavior: "smooth", block: "center" });
  };

  update(node: PMNode) {
    return node.type.name === "tableOfContents";
  }

  // Entries take their own clicks; elsewhere the block is selected like any other.
  stopEvent(event: Event) {
    return (event.target as HTMLElement | null)?.closest?.(".toc-entry") != null;
  }

  ignoreMutation() {
    return true;
  }

  destroy() {
    drawn.get(this.view)?.delete(this.draw);
    this.unwatch();
  }
}

// The headings, found again only when a change touches a heading.
const headingsPlugin = () =>
  new Plugin<HeadingEntry[]>({
    key: tableOfContentsKey,
    state: {
      init: (_config, state) => collectHeadings(state.doc),
      apply(tr, entries) {
        if (!touchesNodeType(tr, "heading")) return entries;
        const next = collectHeadings(tr.doc);
        return sameEntries(next, entries) ? entries : next;
      },
    },
    view: () => ({
      update(view, previous) {
        const entries = tableOfContentsKey.getState(view.state)!;
        if (entries === tableOfContentsKey.getState(previous)) return;
        drawn.get(view)?.forEach((draw) => draw(entries));
      },
    }),
  });

export const TableOfContents = ownNode(
  { name: "tableOfContents", dataType: "table-of-contents", attributes: {}, renderExtras: () => ({ attributes: { class: "toc-block" } }) },
  {
    addCommands() {
      return {
        insertTableOfContents:
          () =>
          ({ commands }) =>
            commands.insertContent({ type: this.name }),
      };
    },
    addNodeView() {
      return ({ view }) => new TableOfContentsView(view);
    },
    addProseMirrorPlugins() {
      return [headingsPlugin()];
    },
  },
);
