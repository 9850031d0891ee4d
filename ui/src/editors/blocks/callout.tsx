import { useLocalCopy } from "./localCopy";
import { attrText, ownNode, type OwnViewProps } from "./ownNode";

declare module "@tiptap/core" {
  interface Commands<ReturnType> {
    callout: {
      insertCallout: (type?: string) => ReturnType;
    };
  }
}

export const CALLOUT_STYLES = {
  info: { symbol: "\u2139\uFE0F", label: "Info" },
  warning: { symbol: "\u26A0\uFE0F", label: "Warning" },
  success: { symbol: "\u2705", label: "Success" },
  error: { symbol: "\u274C", label: "Error" },
} as const;

type CalloutType = keyof typeof CALLOUT_STYLES;

const isCalloutType = (type: string): type is CalloutType => Object.prototype.hasOwnProperty.call(CALLOUT_STYLES, type);

// Any other type is drawn as "info".
export const drawnCalloutType = (type: unknown): CalloutType => {
  const text = attrText(type);
  return isCalloutType(text) ? text : "info";
};

function CalloutView({ node, update }: OwnViewProps) {
  const type = attrText(node.attrs.type);
  const drawn = drawnCalloutType(type);
  const copy = useLocalCopy(attrText(node.attrs.text), (text) => update({ text }));
  return (
    <div className={`callout-block callout-${drawn}`}>
      <span className="callout-symbol">{CALLOUT_STYLES[drawn].symbol}</span>
      <textarea
        rows={2}
        placeholder={`${drawn[0].toUpperCase()}${drawn.slice(1)} message...`}
        value={copy.text}
        onChange={(event) => copy.change(event.target.value)}
        onFocus={copy.focus}
        onBlur={copy.commit}
      />
      <div className="callout-types">
        {(Object.keys(CALLOUT_STYLES) as CalloutType[]).map((choice) => (
          <button
            key={choice}
            type="button"
            title={CALLOUT_STYLES[choice].label}
            className={choice === type ? "callout-type callout-type-current" : "callout-type"}
            onClick={() => update({ type: choice })}
          >
            {CALLOUT_STYLES[choice].symbol}
          </button>
        ))}
      </div>
    </div>
  );
}

export const Callout = ownNode(
  {
    name: "callout",
    dataType: "callout",
    attributes: { type: { default: "info" }, text: { default: "" } },
    view: CalloutView,
  },
  {
    addCommands() {
      return {
        insertCallout:
          (type = "info") =>
          ({ commands }) =>
            commands.insertContent({ type: this.name, attrs: { type, text: "" } }),
      };
    },
  },
);
