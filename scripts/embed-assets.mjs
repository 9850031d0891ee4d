// Turns the built page (ui/dist) into a C++ table of assets, sorted by path, with the SHA-256
// digests of the script assets for the security policy. The page and the files it names itself
// are stored as they are, so the first view is served without unpacking anything; the rest,
// loaded later, is Brotli-compressed.
import { createHash } from "node:crypto";
import { readdirSync, readFileSync, statSync, writeFileSync } from "node:fs";
import { join, relative, sep } from "node:path";
import { brotliCompressSync, constants } from "node:zlib";

const [distDir, outFile] = process.argv.slice(2);
if (!distDir || !outFile) {
  console.error("usage: embed-assets.mjs <dist-dir> <out.cpp>");
  process.exit(2);
}

function walk(dir) {
  return readdirSync(dir).flatMap((name) => {
    const full = join(dir, name);
    return statSync(full).isDirectory() ? walk(full) : [full];
  });
}

const files = walk(distDir)
  .map((full) => ({ full, path: "/" + relative(distDir, full).split(sep).join("/") }))
  .sort((a, b) => (Buffer.from(a.path) < Buffer.from(b.path) ? -1 : a.path === b.path ? 0 : 1));

// "/index.html" and the local files its tags name ("./assets/x.js" -> "/assets/x.js").
const firstView = new Set(["/index.html"]);
for (const [, ref] of readFileSync(join(distDir, "index.html"), "utf8").matchAll(/\b(?:src|href)="\.?(\/[^"?#]+)"/g))
  firstView.add(ref);

const bodies = new Map(); // content hash + storage -> body index
const bodyArrays = [];
const entries = [];
const digests = [];
for (const { full, path } of files) {
  const bytes = readFileSync(full);
  const hash = createHash("sha256").update(bytes).digest();
  if (path.endsWith(".js") || path.endsWith(".mjs")) digests.push(`'sha256-${hash.toString("base64")}'`);
  const compressed = !firstView.has(path);
  const key = `${hash.toString("hex")}:${compressed}`;
  if (!bodies.has(key)) {
    const stored = compressed
      ? brotliCompressSync(bytes, {
          params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
        })
      : bytes;
    bodies.set(key, bodyArrays.length);
    bodyArrays.push(stored);
  }
  entries.push({ path, body: bodies.get(key), compressed });
}

const cString = (s) => JSON.stringify(s);
let out = `// Generated from the built page; do not edit.\n#include "shell/asset_table.hpp"\n\nnamespace tv::shell {\nnamespace {\n\n`;
bodyArrays.forEach((bytes, i) => {
  out += `const unsigned char body${i}[] = {`;
  for (let j = 0; j < bytes.length; j++) out += (j % 32 === 0 ? "\n" : "") + bytes[j] + ",";
  out += `};\n`;
});
out += `\nconst EmbeddedAsset kAssets[] = {\n`;
for (const e of entries) out += `    {${cString(e.path)}, body${e.body}, sizeof body${e.body}, ${e.compressed}},\n`;
out += `};\n\nconst std::string_view kScriptDigests[] = {\n`;
for (const d of digests) out += `    ${cString(d)},\n`;
if (digests.length === 0) out += `    {},\n`;
out += `};\n\n}  // namespace\n\n`;
out += `std::span<const EmbeddedAsset> embedded_assets() { return kAssets; }\n\n`;
out += `std::span<const std::string_view> script_digests() { return {kScriptDigests, ${digests.length}}; }\n\n`;
out += `}  // namespace tv::shell\n`;
writeFileSync(outFile, out);
