import html2canvas from "html2canvas-pro";
import { jsPDF } from "jspdf";
import {
  DEFAULT_QUALITY,
  DRAW_SCALE,
  drawPieces,
  pageSlices,
  pdfFileName,
  pdfLayout,
  runningLines,
  type ExportedTab,
  type PageDefaults,
  type PageSlice,
  type PdfExportOptions,
} from "./pdfPages";

export type { PdfExportOptions } from "./pdfPages";

// A copy of the editor's column outside the window, at the width it is drawn at, carrying the
// typography values its ancestors set on screen.
function offscreenCopy(source: HTMLElement, width: number): HTMLElement {
  const holder = document.createElement("div");
  for (let node = source.parentElement; node; node = node.parentElement) {
    for (const name of Array.from(node.style)) {
      if (name.startsWith("--") && holder.style.getPropertyValue(name) === "") {
        holder.style.setProperty(name, node.style.getPropertyValue(name));
      }
    }
  }
  Object.assign(holder.style, { position: "absolute", left: "-9999px", top: "0px", width: `${width}px`, background: "#ffffff" });
  const column = source.cloneNode(true) as HTMLElement;
  copyShadowContent(source, column);
  column.removeAttribute("contenteditable");
  // Ink on the white paper, whatever colour the dark screen gives the text.
  column.style.color = "var(--tv-doc-text)";
  holder.appendChild(column);
  return holder;
}

// A copy leaves shadow roots behind (typeset formulas live in them): their content goes into the
// copy's hosts as plain markup, styles included (adopted sheets as <style>), for the renderer to draw.
export function copyShadowContent(source: HTMLElement, copy: HTMLElement) {
  const copies = copy.querySelectorAll("*");
  const sheetTexts = new Map<CSSStyleSheet, string>();
  const adoptedStyles = (root: ShadowRoot) =>
    (root.adoptedStyleSheets ?? []).map((sheet) => {
      if (!sheetTexts.has(sheet)) sheetTexts.set(sheet, Array.from(sheet.cssRules, (rule) => rule.cssText).join("\n"));
      const style = document.createElement("style");
      style.textContent = sheetTexts.get(sheet)!;
      return style;
    });
  source.querySelectorAll("*").forEach((element, index) => {
    const root = element.shadowRoot;
    if (root) copies[index].replaceChildren(...adoptedStyles(root), ...Array.from(root.childNodes, (node) => node.cloneNode(true)));
  });
}

interface Block {
  element: Element;
  spacer: HTMLElement;
  top: number;
  bottom: number;
}

// The column's top-level blocks with an empty stand-in of the same outer size for each.
function measureBlocks(column: HTMLElement): Block[] {
  const origin = column.getBoundingClientRect().top;
  return Array.from(column.children, (element) => {
    const rect = element.getBoundingClientRect();
    const style = getComputedStyle(element);
    const spacer = document.createElement("div");
    spacer.style.cssText = `height: ${rect.height}px; margin: ${style.marginTop} 0 ${style.marginBottom}; padding: 0; border: 0; flex: none`;
    return { element, spacer, top: rect.top - origin, bottom: rect.bottom - origin };
  });
}

// Leaves in the column only the blocks that reach into [top, bottom), the others standing in as
// empty boxes, so that the renderer copies and measures only the text it draws; returns the undo.
function showOnly(blocks: Block[], top: number, bottom: number): () => void {
  const away = blocks.filter((block) => block.bottom <= top || block.top >= bottom);
  for (const block of away) block.element.replaceWith(block.spacer);
  return () => {
    for (const block of away) block.spacer.replaceWith(block.element);
  };
}

const jpeg = (canvas: HTMLCanvasElement, quality: number) =>
  new Promise<Uint8Array>((resolve, reject) => {
    canvas.toBlob(
      (blob) => {
        if (!blob) reject(new Error("A page image could not be encoded"));
        else blob.arrayBuffer().then((bytes) => resolve(new Uint8Array(bytes)), reject);
      },
      "image/jpeg",
      quality,
    );
  });

// One page's band out of a piece drawn for several pages.
function cutSlice(piece: HTMLCanvasElement, pieceTop: number, slice: PageSlice): HTMLCanvasElement {
  const cut = document.createElement("canvas");
  cut.width = piece.width;
  cut.height = Math.max(1, Math.round(slice.height * DRAW_SCALE));
  const context = cut.getContext("2d");
  if (!context) throw new Error("No canvas to draw the page on");
  context.drawImage(piece, 0, Math.round((slice.top - pieceTop) * DRAW_SCALE), cut.width, cut.height, 0, 0, cut.width, cut.height);
  return cut;
}

const LOAD_WAIT_MS = 10_000;

// Waits for every one of `pending` to settle, or for the bound: what never answers does not hold
// the export for longer.
async function settledWithin(pending: Promise<unknown>[]): Promise<void> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  await Promise.race([Promise.allSettled(pending), new Promise((resolve) => (timer = setTimeout(resolve, LOAD_WAIT_MS)))]);
  clearTimeout(timer);
}

// The renderer draws a copy of the page whose style sheets load anew; its own wait can end
// before they have, which would draw the text unstyled.
async function stylesLoaded(doc: Document): Promise<void> {
  await settledWithin(
    Array.from(doc.querySelectorAll<HTMLLinkElement>('link[rel="stylesheet"]'))
      .filter((link) => link.sheet === null)
      .map((link) => new Promise((resolve) => {
        link.addEventListener("load", resolve, { once: true });
        link.addEventListener("error", resolve, { once: true });
      })),
  );
  await doc.fonts.ready;
}

// The copy's images load anew and take no room until they have: measured before, the copy is too
// short and its end falls off the last page. A failed image settles too.
async function imagesLoaded(copy: HTMLElement): Promise<void> {
  const images = Array.from(copy.querySelectorAll("img"));
  // Far outside the window, a lazy image would never load.
  for (const image of images) image.loading = "eager";
  await settledWithin(images.map((image) => image.decode()));
  await document.fonts.ready;
}

const release = (canvas: HTMLCanvasElement) => {
  canvas.width = 0;
  canvas.height = 0;
};

// Draws the editor's column into a PDF and hands it to the web view as a download.
export async function exportToPDF(tab: ExportedTab, source: HTMLElement | null, defaults: PageDefaults, options: PdfExportOptions = {}): Promise<void> {
  let holder: HTMLElement | null = null;
  try {
    if (!source) throw new Error("Editor content not found");
    const layout = pdfLayout(tab, defaults, options);
    const quality = options.quality ?? DEFAULT_QUALITY;
    holder = offscreenCopy(source, layout.drawWidth);
    document.body.appendChild(holder);
    const column = holder.firstElementChild as HTMLElement;
    await imagesLoaded(column);
    const slices = pageSlices(column.getBoundingClientRect().height, layout);
    const pdf = new jsPDF({ unit: "in", format: [layout.widthIn, layout.heightIn], orientation: layout.orientation });
    const blocks = measureBlocks(column);
    for (const piece of drawPieces(slices, DRAW_SCALE)) {
      const top = piece[0].top;
      const last = piece[piece.length - 1];
      const height = Math.max(1, Math.ceil(last.top + last.height - top));
      const restore = showOnly(blocks, top, top + height);
      const drawn = await html2canvas(column, {
        scale: DRAW_SCALE,
        useCORS: true,
        logging: false,
        backgroundColor: "#ffffff",
        windowWidth: layout.drawWidth,
        x: -layout.drawnMargin,
        y: top,
        width: layout.drawnWidth,
        height,
        // The application itself need not be copied for the drawing.
        ignoreElements: (element) => element.id === "root",
        onclone: stylesLoaded,
      }).finally(restore);
      for (const slice of piece) {
        if (slice.page > 1) pdf.addPage([layout.widthIn, layout.heightIn], layout.orientation);
        if (slice.height > 0) {
          const cut = cutSlice(drawn, top, slice);
          const { x, y, w, h } = slice.area;
          pdf.addImage(await jpeg(cut, quality), "JPEG", x, y, w, h, undefined, "FAST");
          release(cut);
        }
        pdf.setFontSize(10);
        pdf.setTextColor(128, 128, 128);
        for (const line of runningLines(tab, layout, slice.page, slices.length)) pdf.text(line.text, line.x, line.y, { align: line.align });
      }
      release(drawn);
    }
    pdf.save(pdfFileName(tab, options));
  } catch (error) {
    console.error("PDF export failed:", error);
    throw new Error(`PDF export failed: ${error instanceof Error ? error.message : String(error)}`);
  } finally {
    holder?.remove();
  }
}
