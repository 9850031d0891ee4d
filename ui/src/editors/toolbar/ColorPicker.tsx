import { useRef, useState, type KeyboardEvent } from "react";
import { useDismiss } from "../../support/useDismiss";
import { hexColor, hexDigits, startingDigits } from "./colors";

export interface ColorPickerProps {
  value: string;
  onChange(color: string): void;
  onReset?(): void;
  presets: string[];
  onClose(): void;
}

export function ColorPicker({ value, onChange, onReset, presets, onClose }: ColorPickerProps) {
  const box = useRef<HTMLDivElement>(null);
  const chooser = useRef<HTMLInputElement>(null);
  const [digits, setDigits] = useState(() => startingDigits(value));
  // Leaving the field applies only what was typed there: applying the highlight's own colour
  // again would take the highlight away.
  const typed = useRef(false);
  useDismiss(() => box.current, onClose);

  const choose = (color: string) => {
    typed.current = false;
    onChange(color);
    setDigits(startingDigits(color));
  };
  const apply = () => {
    const color = hexColor(digits);
    if (!color) return;
    typed.current = false;
    onChange(color);
  };
  // Applying gives the editor the focus: the Enter must not go on to it and replace the selection.
  const applyOnEnter = (event: KeyboardEvent) => {
    if (event.key !== "Enter") return;
    event.preventDefault();
    apply();
  };
  // The system chooser edits the same hex text and every change there applies at once.
  const chosen = (color: string) => {
    typed.current = false;
    setDigits(hexDigits(color));
    onChange(color);
  };

  return (
    <div ref={box} className="tl-color-picker" role="dialog" aria-label="Colors">
      <div className="tl-color-swatches">
        {presets.map((color) => (
          <button
            key={color}
            type="button"
            title={color === "transparent" ? "None" : color}
            className={`tl-color-swatch${color === value ? " is-active" : ""}${color === "transparent" ? " tl-color-swatch--none" : ""}`}
            style={color === "transparent" ? undefined : { background: color }}
            onClick={() => choose(color)}
          />
        ))}
      </div>
      <div className="tl-color-row">
        <span className="tl-color-hash">#</span>
        <input
          className="tl-color-hex"
          aria-label="Hex color"
          placeholder="000000"
          value={digits}
          onChange={(event) => {
            typed.current = true;
            setDigits(hexDigits(event.target.value));
          }}
          onKeyDown={applyOnEnter}
          onBlur={() => typed.current && apply()}
        />
        <button type="button" title="Custom color..." className="tl-color-swatch tl-color-swatch--wheel" onClick={() => chooser.current?.click()} />
        <input
          ref={chooser}
          type="color"
          tabIndex={-1}
          aria-hidden="true"
          className="tl-color-chooser"
          value={hexColor(digits) ?? "#000000"}
          onChange={(event) => chosen(event.target.value)}
        />
      </div>
      {onReset && (
        <button
          type="button"
          className="tl-color-reset"
          onClick={() => {
            onReset();
            onClose();
          }}
        >
          Reset to default
        </button>
      )}
    </div>
  );
}
