#pragma once
#include <cstddef>
#include <span>
#include <string_view>

namespace tv::shell {

// One file of the built page: Brotli-compressed, or as it is when the first view loads it.
struct EmbeddedAsset {
  std::string_view path;  // URL path, beginning with "/"
  const unsigned char* data;
  std::size_t size;
  bool compressed;
};

// The embedded page, sorted by path (byte order). Defined by the generated asset table.
std::span<const EmbeddedAsset> embedded_assets();

// "'sha256-<base64>'" of each script asset's served bytes.
std::span<const std::string_view> script_digests();

}  // namespace tv::shell
