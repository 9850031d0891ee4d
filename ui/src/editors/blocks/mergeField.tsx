import { InputRule } from "@tiptap/core";
import { IconSet } from "../../theme/icons";
import { attrText, ownNode, type OwnViewProps } from "./ownNode";

declare module "@tiptap/core" {
  interface Commands<ReturnType> {
    mergeField: {
      insertMergeField: (name: string) => ReturnType;
    };
  }
}

export const MERGE_FIELD_PROMPT = "Merge field name:";
export const MERGE_FIELD_SUGGESTION = "recipient_name";
const MERGE_FIELD_FALLBACK = "merge_field";

// The name a prompt's answer gives, for the toolbar and the slash menu alike: a blank or
// cancelled answer still inserts a field, under a name the user can see and change.
export function mergeFieldName(answer: string | null): string {
  return answer === null || answer.trim() === "" ? MERGE_FIELD_FALLBACK : answer;
}

// "{{name}}" just typed, the name of letters, digits, "_", "." or "-".
export const MERGE_FIELD_TYPED = /\{\{([\p{L}\p{N}_.-]+)\}\}$/u;

function MergeFieldView({ node }: OwnViewProps) {
  const name = attrText(node.attrs.name);
  const Icon = IconSet["align-left"];
  return (
    <span className="merge-field" title={name}>
      <Icon size={12} />
      <code>{`{{${name}}}`}</code>
    </span>
  );
}

export const MergeField = ownNode(
  {
    name: "mergeField",
    dataType: "merge-field",
    inline: true,
    attributes: { name: { default: "" } },
    view: MergeFieldView,
  },
  {
    addCommands() {
      return {
        insertMergeField:
          (name) =>
          ({ commands }) =>
            commands.insertContent({ type: this.name, attrs: { name } }),
      };
    },
    addInputRules() {
      return [
        new InputRule({
          find: MERGE_FIELD_TYPED,
          handler: ({ state, range, match }) => {
            state.tr.replaceWith(range.from, range.to, this.type.create({ name: match[1] }));
          },
        }),
      ];
    },
  },
);
