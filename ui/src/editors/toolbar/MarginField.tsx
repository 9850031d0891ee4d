import { PAGE_VALUE_RANGES } from "../../documents/pageRanges";
import { NumberField } from "./NumberField";

export function MarginField({ label, value, onChange }: { label: string; value: number; onChange(value: number): void }) {
  return (
    <div className="flex items-center gap-2 text-[12px] text-tv-text-secondary">
      <span className="w-12">{label}</span>
      <NumberField label={label} value={value} min={PAGE_VALUE_RANGES.margin.min} step={0.125} decimals={3} onChange={onChange} />
      <span className="text-tv-text-muted">in</span>
    </div>
  );
}
