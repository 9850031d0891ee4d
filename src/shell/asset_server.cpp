/*
 * Answers a URL path from a table of embedded files. The path is stripped and looked up by binary
 * search, its ending picks the content type, and the body is either a view into the table or a
 * freshly decompressed string.
 */
#include "shell/asset_server.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <utility>

namespace tv::shell {

std::string_view content_type_for(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kTypes = {{
      {".html", "text/html"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css"},
      {".json", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".ico", "image/vnd.microsoft.icon"},
      {".jpg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".ttf", "font/ttf"},
      {".txt", "text/plain"},
      {".wasm", "application/wasm"},
  }};
  // The dot is part of the comparison, so "/app.mjs" does not match ".js". Matching is
  // case-sensitive.
  for (const auto& [ext, type] : kTypes)
    if (path.size() >= ext.size() && path.substr(path.size() - ext.size()) == ext) return type;
  return "application/octet-stream";
}

std::string brotli_decompress(const unsigned char* data, std::size_t size) {
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  std::string out;
  std::array<char, 65536> chunk;
  const uint8_t* next_in = data;
  size_t avail_in = size;
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  // Each round refills the same chunk while the decoder advances the input. Truncated input ends
  // the loop asking for more input, which counts as failure below.
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    uint8_t* next_out = reinterpret_cast<uint8_t*>(chunk.data());
    size_t avail_out = chunk.size();
    result = BrotliDecoderDecompressStream(state, &avail_in, &next_in, &avail_out, &next_out, nullptr);
    // avail_out is the space left over: with 65000 of 65536 free, 536 bytes are appended.
    out.append(chunk.data(), chunk.size() - avail_out);
  }
  BrotliDecoderDestroyInstance(state);
  if (result != BROTLI_DECODER_RESULT_SUCCESS) out.clear();
  return out;
}

AssetResponse serve_asset(std::span<const EmbeddedAsset> table, std::string_view url_path) {
  // "/a.js?v=1" becomes "/a.js"; with neither mark present the whole path is kept.
  std::string_view path = url_path.substr(0, url_path.find_first_of("?#"));
  if (path.empty() || path == "/") path = "/index.html";
  // Needs the table sorted by path. The search gives the first path not less than the wanted one,
  // hence the equality check.
  auto it = std::lower_bound(table.begin(), table.end(), path,
                             [](const EmbeddedAsset& a, std::string_view p) { return a.path < p; });
  if (it == table.end() || it->path != path) return {};
  AssetResponse response{200, std::string(content_type_for(path))};
  if (it->compressed) response.unpacked = brotli_decompress(it->data, it->size);
  else response.stored = {reinterpret_cast<const char*>(it->data), it->size};
  return response;
}

}  // namespace tv::shell
