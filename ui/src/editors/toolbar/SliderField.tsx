import { NumberField } from "./NumberField";
import { sliderEnd } from "./numberInput";

export interface SliderFieldProps {
  label: string;
  value: number;
  min: number;
  end: number;
  step: number;
  unit: string;
  onChange(value: number): void;
}

export function SliderField({ label, value, min, end, step, unit, onChange }: SliderFieldProps) {
  return (
    <div className="flex flex-col gap-1">
      <span className="text-[12px] text-tv-text-secondary">{label}</span>
      <div className="flex items-center gap-2">
        <input
          type="range"
          className="min-w-0 flex-1"
          aria-label={label}
          min={min}
          max={sliderEnd(end, value, step)}
          step={step}
          value={value}
          onChange={(event) => onChange(Number(event.target.value))}
        />
        <NumberField label={label} value={value} min={min} step={step} onChange={onChange} />
        <span className="w-5 text-[12px] text-tv-text-muted">{unit}</span>
      </div>
    </div>
  );
}
