import type { KeyboardEvent, SyntheticEvent } from "react";
import { useLocalCopy } from "./localCopy";
import { attrText, ownNode, type OwnViewProps } from "./ownNode";

declare module "@tiptap/core" {
  interface Commands<ReturnType> {
    toggle: {
      insertToggle: (title?: string) => ReturnType;
    };
  }
}

// Stored documents may hold the flag as text.
export const isExpanded = (value: unknown) => value !== false && value !== "false";

// Keys typed in the block's fields stay there.
const keepKeys = (event: KeyboardEvent) => event.stopPropagation();
const keepClick = (event: SyntheticEvent) => event.stopPropagation();

function ToggleView({ node, update }: OwnViewProps) {
  const expanded = isExpanded(node.attrs.expanded);
  const title = useLocalCopy(attrText(node.attrs.title), (text) => update({ title: text }));
  const content = useLocalCopy(attrText(node.attrs.content), (text) => update({ content: text }));

  const titleKeys = (event: KeyboardEvent<HTMLInputElement>) => {
    keepKeys(event);
    if (event.key === "Enter") {
      event.preventDefault();
      title.commit();
    }
  };

  return (
    <div className="toggle-block">
      <div className="toggle-header" onClick={() => update({ expanded: !expanded })}>
        <span className={expanded ? "toggle-arrow toggle-arrow-open" : "toggle-arrow"}>{"\u25B6"}</span>
        <input
          className="toggle-title"
          placeholder="Toggle heading..."
          value={title.text}
          onChange={(event) => title.change(event.target.value)}
          onFocus={title.focus}
          onBlur={title.commit}
          onKeyDown={titleKeys}
          onClick={keepClick}
        />
      </div>
      {expanded && (
        <textarea
          className="toggle-content"
          rows={3}
          placeholder="Toggle content..."
          value={content.text}
          onChange={(event) => content.change(event.target.value)}
          onFocus={content.focus}
          onBlur={content.commit}
          onKeyDown={keepKeys}
        />
      )}
    </div>
  );
}

export const Toggle = ownNode(
  {
    name: "toggle",
    dataType: "toggle",
    attributes: { title: { default: "" }, content: { default: "" }, expanded: { default: true, typed: true } },
    view: ToggleView,
  },
  {
    addCommands() {
      return {
        insertToggle:
          (title = "") =>
          ({ commands }) =>
            commands.insertContent({ type: this.name, attrs: { title, content: "", expanded: true } }),
      };
    },
  },
);
