import type { CSSProperties } from "react";

// The shadow around each sheet: 12 px blur of 30 % black around a box with 2 px corners. The engine
// blurs a box shadow anew at each repaint of scaled pages, which put the blur of every sheet on
// screen into each keystroke; the same shadow drawn once into an image and laid around each sheet
// as its border image costs no more than the sheet's background.
const BLUR = 12;
const COLOUR = "rgba(0,0,0,0.3)";
const RADIUS = 2;
// How far the shadow reaches past the sheet, and how far its corners fade along the edges.
const REACH = 16;
const FADE = 16;

let cached: CSSProperties | null = null;

// The shadow as border-image properties, or as a box shadow where no canvas can draw it.
export function sheetShadow(): CSSProperties {
  cached ??= drawShadow() ?? { boxShadow: `0 0 ${BLUR}px ${COLOUR}` };
  return cached;
}

function drawShadow(): CSSProperties | null {
  const ratio = Math.max(1, Math.ceil(window.devicePixelRatio || 1));
  const slice = REACH + FADE;
  // Corners of `slice` pixels and a few pixels of plain edge between them, stretched along the sheet.
  const size = (2 * slice + 8) * ratio;
  const canvas = document.createElement("canvas");
  canvas.width = size;
  canvas.height = size;
  const context = canvas.getContext("2d");
  if (!context) return null;
  const box = (x: number) => {
    context.beginPath();
    context.roundRect(x + REACH * ratio, REACH * ratio, size - 2 * REACH * ratio, size - 2 * REACH * ratio, RADIUS * ratio);
    context.fill();
  };
  // Only the shadow: the box itself is drawn outside the canvas and its shadow cast back onto it;
  // then, as a box shadow is drawn only outside its box, the box's own place is cleared.
  context.shadowColor = COLOUR;
  context.shadowBlur = BLUR * ratio;
  context.shadowOffsetX = 2 * size;
  box(-2 * size);
  context.shadowColor = "transparent";
  context.globalCompositeOperation = "destination-out";
  box(0);
  return { borderImage: `url(${canvas.toDataURL()}) ${slice * ratio} / ${slice}px / ${REACH}px` };
}
