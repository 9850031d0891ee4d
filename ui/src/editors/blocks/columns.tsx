import { useEffect, useRef, useState, type PointerEvent } from "react";
import { IconSet } from "../../theme/icons";
import { columnCount, dragShares, equalShares, readShares, readTexts, withCount, withText } from "./columnsLayout";
import { ownNode, type OwnViewProps } from "./ownNode";

declare module "@tiptap/core" {
  interface Commands<ReturnType> {
    columns: {
      insertColumns: (count?: number) => ReturnType;
    };
  }
}

const COUNTS = [2, 3, 4];

function ColumnsView({ node, update, editor, getPos }: OwnViewProps) {
  const count = columnCount(node.attrs.count);
  const shares = readShares(node.attrs.widths, count);
  const stored = readTexts(node.attrs.contents, count);
  const storedKey = JSON.stringify(stored);
  // The text areas show what was typed at once; the attribute follows one transaction behind.
  const [texts, setTexts] = useState(stored);
  useEffect(() => setTexts(JSON.parse(storedKey) as string[]), [storedKey]);

  const row = useRef<HTMLDivElement>(null);
  const [dragging, setDragging] = useState<number | null>(null);

  // Only the edited entry changes: the stored list may hold texts that no column shows.
  const write = (index: number, text: string) => {
    setTexts(texts.map((old, at) => (at === index ? text : old)));
    const pos = getPos();
    const current = typeof pos === "number" ? editor.state.doc.nodeAt(pos) : null;
    update({ contents: withText((current ?? node).attrs.contents, index, text) });
  };

  const press = (index: number) => (event: PointerEvent<HTMLDivElement>) => {
    event.preventDefault();
    event.currentTarget.setPointerCapture(event.pointerId);
    setDragging(index);
  };

  const move = (event: PointerEvent<HTMLDivElement>) => {
    if (dragging === null || !row.current) return;
    const box = row.current.getBoundingClientRect();
    if (box.width <= 0) return;
    update({ widths: JSON.stringify(dragShares(shares, dragging, event.clientX - box.left, box.width)) });
  };

  const release = (event: PointerEvent<HTMLDivElement>) => {
    if (event.currentTarget.hasPointerCapture(event.pointerId)) event.currentTarget.releasePointerCapture(event.pointerId);
    setDragging(null);
  };

  const Icon = IconSet["columns-2"];
  return (
    <div className="columns-layout">
      <div className="columns-header">
        <Icon size={14} />
        <span>Columns</span>
        {COUNTS.map((choice) => (
          <button
            key={choice}
            type="button"
            className={choice === count ? "columns-count columns-count-current" : "columns-count"}
            onClick={() => update(withCount(choice, texts))}
          >
            {choice}
          </button>
        ))}
      </div>
      <div ref={row} className="columns-row">
        {shares.map((share, index) => (
          <div key={index} className="columns-cell" style={{ width: `${share}%` }}>
            <div className="columns-column">
              <textarea placeholder={`Column ${index + 1}`} value={texts[index]} onChange={(event) => write(index, event.target.value)} />
            </div>
            {index < count - 1 && (
              <div
                className={dragging === index ? "columns-handle columns-handle-active" : "columns-handle"}
                onPointerDown={press(index)}
                onPointerMove={move}
                onPointerUp={release}
                onPointerCancel={release}
              />
            )}
          </div>
        ))}
      </div>
    </div>
  );
}

export const Columns = ownNode(
  {
    name: "columns",
    dataType: "columns",
    attributes: { count: { default: 2, typed: true }, widths: { default: "[]" }, contents: { default: "[]" } },
    view: ColumnsView,
  },
  {
    addCommands() {
      return {
        insertColumns:
          (count = 2) =>
          ({ commands }) =>
            commands.insertContent({
              type: this.name,
              attrs: {
                count,
                widths: JSON.stringify(equalShares(count)),
                contents: JSON.stringify(Array.from({ length: count }, () => "")),
              },
            }),
      };
    },
  },
);
