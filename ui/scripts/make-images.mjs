// Draws the page's image files into public/: the page icon, the larger mark, the favicon and the
// small toolbar images. Run with `node scripts/make-images.mjs`; the output is committed.
import { mkdirSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { deflateSync } from "node:zlib";

const OUT = join(dirname(new URL(import.meta.url).pathname), "..", "public");

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
const crc32 = (bytes) => {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
};

function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, "ascii");
  data.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}

function png(size, rgba) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header.set([8, 6, 0, 0, 0], 8);
  const rows = Buffer.alloc(size * (size * 4 + 1));
  for (let y = 0; y < size; y++) rgba.copy(rows, y * (size * 4 + 1) + 1, y * size * 4, (y + 1) * size * 4);
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk("IHDR", header),
    chunk("IDAT", deflateSync(rows, { level: 9 })),
    chunk("IEND", Buffer.alloc(0)),
  ]);
}

function ico(images) {
  const head = Buffer.alloc(6 + 16 * images.length);
  head.writeUInt16LE(1, 2);
  head.writeUInt16LE(images.length, 4);
  let offset = head.length;
  images.forEach(({ size, data }, i) => {
    const at = 6 + 16 * i;
    head[at] = size >= 256 ? 0 : size;
    head[at + 1] = size >= 256 ? 0 : size;
    head.writeUInt16LE(1, at + 4);
    head.writeUInt16LE(32, at + 6);
    head.writeUInt32LE(data.length, at + 8);
    head.writeUInt32LE(offset, at + 12);
    offset += data.length;
  });
  return Buffer.concat([head, ...images.map((image) => image.data)]);
}

// Shapes in a 24-unit box, each a distance test: inside when the distance is within half the width.
const segDistance = (px, py, [x1, y1, x2, y2]) => {
  const dx = x2 - x1;
  const dy = y2 - y1;
  const t = Math.max(0, Math.min(1, ((px - x1) * dx + (py - y1) * dy) / (dx * dx + dy * dy || 1)));
  return Math.hypot(px - (x1 + t * dx), py - (y1 + t * dy));
};
const seg = (x1, y1, x2, y2, w = 2) => (x, y) => segDistance(x, y, [x1, y1, x2, y2]) <= w / 2;
const ring = (cx, cy, r, w = 2) => (x, y) => Math.abs(Math.hypot(x - cx, y - cy) - r) <= w / 2;
const disc = (cx, cy, r) => (x, y) => Math.hypot(x - cx, y - cy) <= r;
const box = (x0, y0, x1, y1, w = 2) => [seg(x0, y0, x1, y0, w), seg(x1, y0, x1, y1, w), seg(x1, y1, x0, y1, w), seg(x0, y1, x0, y0, w)];
const teeth = () => Array.from({ length: 8 }, (_, i) => {
  const a = (i * Math.PI) / 4;
  return seg(12 + Math.cos(a) * 7, 12 + Math.sin(a) * 7, 12 + Math.cos(a) * 9.5, 12 + Math.sin(a) * 9.5, 2.6);
});

const GLYPHS = {
  gear: [ring(12, 12, 6, 2.2), ring(12, 12, 2.2, 1.6), ...teeth()],
  help: [ring(12, 12, 9.5), seg(9.5, 9, 12, 6.8), seg(12, 6.8, 14.5, 9), seg(14.5, 9, 12, 12), seg(12, 12, 12, 13.5), disc(12, 17, 1.3)],
  "new-code": [seg(8, 7, 3.5, 12), seg(3.5, 12, 8, 17), seg(16, 7, 20.5, 12), seg(20.5, 12, 16, 17), seg(13.5, 5, 10.5, 19)],
  "new-note": [...box(5, 3, 17, 21), seg(9, 8, 14, 8), seg(9, 12, 14, 12), seg(19, 14, 19, 22), seg(15, 18, 23, 18)],
  open: [seg(3, 6, 9, 6), seg(9, 6, 11, 8), seg(11, 8, 21, 8), seg(21, 8, 21, 19), seg(21, 19, 3, 19), seg(3, 19, 3, 6), seg(3, 11, 21, 11)],
  restore: [ring(12, 12, 8), seg(4, 5, 4, 10), seg(4, 10, 9, 10), seg(12, 8, 12, 12), seg(12, 12, 15, 14)],
  save: [...box(4, 4, 20, 20), ...box(8, 4, 16, 9, 1.8), ...box(7, 13, 17, 20, 1.8)],
  "save-as": [...box(3, 4, 17, 18), ...box(6, 4, 13, 8, 1.6), seg(13, 21, 21, 13, 2.4), seg(12, 22, 13, 21, 2)],
  split: [...box(3, 4, 21, 20), seg(12, 4, 12, 20)],
};

const MARK = [ring(12, 12, 8, 1.6), seg(8, 8.5, 16, 8.5, 1.8), seg(12, 8.5, 12, 16.5, 1.8), disc(12, 18.6, 0.9)];

function draw(size, shapes, { ink, background }) {
  const rgba = Buffer.alloc(size * size * 4);
  const samples = 4;
  for (let py = 0; py < size; py++) {
    for (let px = 0; px < size; px++) {
      let inkHits = 0;
      let backHits = 0;
      for (let sy = 0; sy < samples; sy++) {
        for (let sx = 0; sx < samples; sx++) {
          const x = ((px + (sx + 0.5) / samples) * 24) / size;
          const y = ((py + (sy + 0.5) / samples) * 24) / size;
          if (shapes.some((hit) => hit(x, y))) inkHits++;
          if (background && Math.max(Math.abs(x - 12) - 6.5, 0) ** 2 + Math.max(Math.abs(y - 12) - 6.5, 0) ** 2 <= 5.5 ** 2) backHits++;
        }
      }
      const total = samples * samples;
      const inkA = inkHits / total;
      const backA = background ? backHits / total : 0;
      const alpha = inkA + backA * (1 - inkA);
      const at = (py * size + px) * 4;
      for (let ch = 0; ch < 3; ch++) {
        const mixed = alpha === 0 ? 0 : (ink[ch] * inkA + (background ? background[ch] * backA * (1 - inkA) : 0)) / alpha;
        rgba[at + ch] = Math.round(mixed);
      }
      rgba[at + 3] = Math.round(alpha * 255);
    }
  }
  return png(size, rgba);
}

const write = (path, data) => {
  mkdirSync(dirname(join(OUT, path)), { recursive: true });
  writeFileSync(join(OUT, path), data);
};

const markStyle = { ink: [231, 188, 142], background: [22, 17, 11] };
const iconStyle = { ink: [192, 134, 90], background: null };

write("tindravel-64.png", draw(64, MARK, markStyle));
write("tindravel-128.png", draw(128, MARK, markStyle));
write("favicon.ico", ico([16, 32, 48].map((size) => ({ size, data: draw(size, MARK, markStyle) }))));

for (const [name, glyph] of Object.entries(GLYPHS)) {
  const sizes = name === "gear" ? [16, 20, 24, 32, 48] : [16, 20, 24, 32];
  for (const size of sizes) write(`icons/icon-${name}-${size}.png`, draw(size, glyph, iconStyle));
  if (name !== "help") write(`icons/icon-${name}.png`, draw(32, glyph, iconStyle));
}
write("settings-gear-24.png", draw(24, GLYPHS.gear, iconStyle));
write("icons/icon-gear.ico", ico([16, 24, 32, 48].map((size) => ({ size, data: draw(size, GLYPHS.gear, iconStyle) }))));
write(
  "icons/icon-gear.svg",
  `<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" fill="none" stroke="#c0865a" stroke-width="2" stroke-linecap="round">` +
    `<circle cx="12" cy="12" r="6"/><circle cx="12" cy="12" r="2.2" stroke-width="1.6"/>` +
    Array.from({ length: 8 }, (_, i) => {
      const a = (i * Math.PI) / 4;
      const f = (v) => v.toFixed(2);
      return `<line x1="${f(12 + Math.cos(a) * 7)}" y1="${f(12 + Math.sin(a) * 7)}" x2="${f(12 + Math.cos(a) * 9.5)}" y2="${f(12 + Math.sin(a) * 9.5)}" stroke-width="2.6"/>`;
    }).join("") +
    `</svg>\n`,
);
