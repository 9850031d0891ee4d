import { Plugin, PluginKey } from "@tiptap/pm/state";
import { useCallback, useSyncExternalStore } from "react";
import { ownNode, type OwnViewProps } from "../blocks/ownNode";
import { bibliographyHtml, collectSources, type BibliographySource } from "./bibliography";
import { touchesNodeType } from "../blocks/changedNodes";

declare module "@tiptap/core" {
  interface Commands<ReturnType> {
    bibliography: {
      insertBibliography: () => ReturnType;
    };
  }
}

const CLASS_NAME = "bibliography-block";

const sameSources = (a: readonly BibliographySource[], b: readonly BibliographySource[]) =>
  a.length === b.length && a.every((source, index) => JSON.stringify(source) === JSON.stringify(b[index]));

// The document's cited sources, found again only when a change touches a citation; an unchanged
// list stays the same object, so the blocks are left alone.
const sourcesKey = new PluginKey<BibliographySource[]>("bibliographySources");
const NO_SOURCES: BibliographySource[] = [];

function BibliographyView({ editor }: OwnViewProps) {
  const subscribe = useCallback(
    (changed: () => void) => {
      editor.on("transaction", changed);
      return () => void editor.off("transaction", changed);
    },
    [editor],
  );
  const sources = useSyncExternalStore(subscribe, () => sourcesKey.getState(editor.state) ?? NO_SOURCES);
  return <div contentEditable={false} dangerouslySetInnerHTML={{ __html: bibliographyHtml(sources) }} />;
}

// The list of every source the document cites, drawn from its citations; it follows every change
// that touches a citation, computed once per change.
export const Bibliography = ownNode(
  {
    name: "bibliography",
    dataType: "bibliography",
    attributes: {},
    className: CLASS_NAME,
    renderExtras: () => ({ attributes: { class: CLASS_NAME } }),
    view: BibliographyView,
  },
  {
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
        new Plugin<BibliographySource[]>({
          key: sourcesKey,
          state: {
            init: (_config, state) => collectSources(state.doc),
            apply: (tr, sources) => {
              if (!touchesNodeType(tr, "citation")) return sources;
              const found = collectSources(tr.doc);
              return sameSources(found, sources) ? sources : found;
            },
          },
        }),
      ];
    },
  },
);
