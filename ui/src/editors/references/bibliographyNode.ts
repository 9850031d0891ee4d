import { Node } from "@tiptap/core";
import type { Node as PMNode } from "@tiptap/pm/model";
import { Plugin, PluginKey } from "@tiptap/pm/state";
import { Decoration, DecorationSet } from "@tiptap/pm/view";
import { bibliographyHtml, collectSources, type BibliographySource } from "./bibliography";
import { changeTouches } from "./changeTouches";

declare module "@tiptap/core" {
  interface Commands<ReturnType> {
    bibliography: {
      insertBibliography: () => ReturnType;
    };
  }
}

const REFERENCE_NODES = new Set(["citation", "bibliography"]);

interface SourcesSpec {
  sources: BibliographySource[];
}

const sameSources = (a: readonly BibliographySource[], b: readonly BibliographySource[]) =>
  a.length === b.length && a.every((source, index) => JSON.stringify(source) === JSON.stringify(b[index]));

// The cited sources, and a decoration on each bibliography block that carries them: a new list
// reaches the blocks as a new decoration, so every block redraws (and is measured again by page
// layout) without walking the document per block. An unchanged list stays the same object.
function sourceDecorations(doc: PMNode, previous: BibliographySource[] = []): DecorationSet {
  const sources = collectSources(doc);
  const spec: SourcesSpec = { sources: sameSources(sources, previous) ? previous : sources };
  const decorations: Decoration[] = [];
  doc.descendants((node, pos) => {
    if (node.type.name === "bibliography") decorations.push(Decoration.node(pos, pos + node.nodeSize, {}, spec));
    return !node.isTextblock;
  });
  return DecorationSet.create(doc, decorations);
}

const bibliographyKey = new PluginKey<DecorationSet>("bibliography");

const sourcesOf = (decorations: readonly Decoration[]) =>
  (decorations.find((decoration) => "sources" in decoration.spec)?.spec as SourcesSpec | undefined)?.sources ?? [];

// The list of every source the document cites, drawn from its citations.
export const Bibliography = Node.create({
  name: "bibliography",
  group: "block",
  atom: true,

  parseHTML() {
    return [{ tag: 'div[data-type="bibliography"]' }];
  },

  renderHTML() {
    return ["div", { "data-type": "bibliography", class: "bibliography-block" }];
  },

  addNodeView() {
    return ({ decorations }) => {
      const dom = document.createElement("div");
      dom.setAttribute("data-type", "bibliography");
      dom.className = "bibliography-block";
      dom.contentEditable = "false";
      let shown = sourcesOf(decorations);
      dom.innerHTML = bibliographyHtml(shown);
      return {
        dom,
        // Another list is drawn in a new block, which page layout measures anew.
        update: (node, next) => node.type.name === "bibliography" && sourcesOf(next) === shown,
        ignoreMutation: () => true,
      };
    };
  },

  addCommands() {
    return {
      insertBibliography:
        () =>
        ({ commands }) =>
          commands.insertContent({ type: this.name }),
    };
  },

  addProseMirrorPlugins() {
    return [
      new Plugin<DecorationSet>({
        key: bibliographyKey,
        state: {
          init: (_config, state) => sourceDecorations(state.doc),
          apply: (tr, decorations) => {
            if (!tr.docChanged) return decorations;
            if (!changeTouches(tr, REFERENCE_NODES)) return decorations.map(tr.mapping, tr.doc);
            return sourceDecorations(tr.doc, sourcesOf(decorations.find()));
          },
        },
        props: {
          decorations: (state) => bibliographyKey.getState(state),
        },
      }),
    ];
  },
});
