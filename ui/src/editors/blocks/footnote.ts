import type { Node as PMNode } from "@tiptap/pm/model";
import { Plugin, PluginKey } from "@tiptap/pm/state";
import type { EditorView, NodeView } from "@tiptap/pm/view";
import { touchesNodeType } from "./changedNodes";
import { attrText, ownNode } from "./ownNode";

declare module "@tiptap/core" {
  interface Commands<ReturnType> {
    footnote: {
      insertFootnote: () => ReturnType;
    };
  }
}

const BASE36 = "0123456789abcdefghijklmnopqrstuvwxyz";

export function newFootnoteId(now = Date.now()): string {
  const random = Array.from({ length: 4 }, () => BASE36[Math.floor(Math.random() * 36)]).join("");
  return `fn-${now}-${random}`;
}

const FOOTNOTE_STYLE = "vertical-align: super; font-size: 0.7em; font-weight: 600; color: var(--tv-accent, #c0865a); cursor: pointer;";

const tooltip = (node: PMNode) => attrText(node.attrs.noteText) || "Empty footnote";

// Where the document's footnotes start, in order; found again only when a change touches a footnote.
interface Numbering {
  positions: number[];
  version: number;
}

export function footnotePositions(doc: PMNode): number[] {
  const positions: number[] = [];
  doc.descendants((node, pos) => {
    if (node.type.name === "footnote") positions.push(pos);
    return !node.isLeaf;
  });
  return positions;
}

export const footnoteNumberingKey = new PluginKey<Numbering>("footnoteNumbering");

// 1 + the number of footnotes that start before `pos`.
function numberAt(positions: readonly number[], pos: number): number {
  let low = 0;
  let high = positions.length;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (positions[middle] < pos) low = middle + 1;
    else high = middle;
  }
  return low + 1;
}

const markers = new WeakMap<EditorView, Set<FootnoteView>>();

class FootnoteView implements NodeView {
  dom: HTMLElement;

  constructor(
    private node: PMNode,
    private readonly view: EditorView,
    private readonly getPos: () => number | undefined,
  ) {
    this.dom = document.createElement("span");
    this.dom.setAttribute("data-type", "footnote");
    this.dom.setAttribute("style", FOOTNOTE_STYLE);
    this.dom.contentEditable = "false";
    this.dom.addEventListener("click", this.edit);
    this.show();
    this.renumber();
    if (!markers.has(view)) markers.set(view, new Set());
    markers.get(view)!.add(this);
  }

  private show() {
    this.dom.setAttribute("data-footnote-id", attrText(this.node.attrs.footnoteId));
    this.dom.title = tooltip(this.node);
  }

  renumber() {
    const pos = this.getPos();
    const numbering = footnoteNumberingKey.getState(this.view.state);
    if (pos === undefined || !numbering) return;
    const text = String(numberAt(numbering.positions, pos));
    if (this.dom.textContent !== text) this.dom.textContent = text;
  }

  private edit = (event: MouseEvent) => {
    event.preventDefault();
    const answer = window.prompt("Edit footnote:", attrText(this.node.attrs.noteText));
    const pos = this.getPos();
    if (answer === null || pos === undefined) return;
    this.view.dispatch(this.view.state.tr.setNodeMarkup(pos, undefined, { ...this.node.attrs, noteText: answer }));
  };

  update(node: PMNode) {
    if (node.type !== this.node.type) return false;
    this.node = node;
    this.show();
    return true;
  }

  ignoreMutation() {
    return true;
  }

  destroy() {
    markers.get(this.view)?.delete(this);
  }
}

const numberingPlugin = () =>
  new Plugin<Numbering>({
    key: footnoteNumberingKey,
    state: {
      init: (_config, state) => ({ positions: footnotePositions(state.doc), version: 0 }),
      apply(tr, numbering) {
        if (!tr.docChanged) return numbering;
        if (touchesNodeType(tr, "footnote")) return { positions: footnotePositions(tr.doc), version: numbering.version + 1 };
        return { positions: numbering.positions.map((pos) => tr.mapping.map(pos)), version: numbering.version };
      },
    },
    props: {
      nodeViews: {
        footnote: (node, view, getPos) => new FootnoteView(node, view, getPos),
      },
    },
    view: () => ({
      update(view, previous) {
        if (footnoteNumberingKey.getState(view.state)?.version === footnoteNumberingKey.getState(previous)?.version) return;
        markers.get(view)?.forEach((marker) => marker.renumber());
      },
    }),
  });

export const Footnote = ownNode(
  {
    name: "footnote",
    dataType: "footnote",
    inline: true,
    attributes: { footnoteId: { default: "" }, noteText: { default: "" } },
    renderExtras: (node) => ({
      attributes: {
        "data-footnote-id": attrText(node.attrs.footnoteId),
        "data-note-text": attrText(node.attrs.noteText),
        title: tooltip(node),
        style: FOOTNOTE_STYLE,
      },
    }),
  },
  {
    addCommands() {
      return {
        insertFootnote:
          () =>
          ({ commands, dispatch }) => {
            if (!dispatch) return true;
            const answer = window.prompt("Footnote text:");
            if (answer === null) return false;
            return commands.insertContent({ type: this.name, attrs: { footnoteId: newFootnoteId(), noteText: answer } });
          },
      };
    },
    addProseMirrorPlugins() {
      return [numberingPlugin()];
    },
  },
);
