export interface Range {
  min: number;
  max: number;
}

// `value` within the range; NaN takes the minimum.
export const clamp = (value: number, { min, max }: Range) => (value >= min ? Math.min(value, max) : min);
