import { createIcon } from "../../theme/icons";
import { attrText, ownNode, type OwnViewProps } from "./ownNode";

declare module "@tiptap/core" {
  interface Commands<ReturnType> {
    smartChip: {
      insertSmartChip: (chipType: string, value: string, display: string) => ReturnType;
    };
  }
}

export const CHIP_ICONS = {
  mention: createIcon("chip-mention", [<circle key="head" cx={12} cy={8} r={4} />, <path key="body" d="M4.5 20.5 C5.5 16 8.5 14 12 14 S18.5 16 19.5 20.5" />]),
  date: createIcon("chip-date", [
    <rect key="page" x={3.5} y={5} width={17} height={15.5} rx={2} />,
    <line key="bar" x1={3.5} y1={10} x2={20.5} y2={10} />,
    <line key="left" x1={8} y1={3} x2={8} y2={7} />,
    <line key="right" x1={16} y1={3} x2={16} y2={7} />,
  ]),
  link: createIcon("chip-link", [
    <path key="a" d="M10 14 a4 4 0 0 0 5.7 0 l3-3 a4 4 0 0 0 -5.7 -5.7 l-1.2 1.2" />,
    <path key="b" d="M14 10 a4 4 0 0 0 -5.7 0 l-3 3 a4 4 0 0 0 5.7 5.7 l1.2 -1.2" />,
  ]),
};

const isChipType = (type: string): type is keyof typeof CHIP_ICONS => Object.prototype.hasOwnProperty.call(CHIP_ICONS, type);

// What a chip shows: its display text, else its value.
export function chipLook(chipType: unknown, value: unknown, display: unknown) {
  const type = attrText(chipType);
  const shown = attrText(value);
  const kind: keyof typeof CHIP_ICONS | "other" = isChipType(type) ? type : "other";
  return {
    kind,
    text: attrText(display) || shown,
    tooltip: type === "link" ? shown : `${type}: ${shown}`,
  };
}

function SmartChipView({ node }: OwnViewProps) {
  const look = chipLook(node.attrs.chipType, node.attrs.value, node.attrs.display);
  const Icon = look.kind === "other" ? null : CHIP_ICONS[look.kind];
  return (
    <span className={`smart-chip smart-chip-${look.kind}`} title={look.tooltip}>
      {Icon && <Icon size={12} />}
      <span>{look.text}</span>
    </span>
  );
}

export const SmartChip = ownNode(
  {
    name: "smartChip",
    dataType: "smart-chip",
    inline: true,
    attributes: { chipType: { default: "mention" }, value: { default: "" }, display: { default: "" } },
    view: SmartChipView,
  },
  {
    addCommands() {
      return {
        insertSmartChip:
          (chipType, value, display) =>
          ({ commands }) =>
            commands.insertContent({ type: this.name, attrs: { chipType, value, display } }),
      };
    },
  },
);
