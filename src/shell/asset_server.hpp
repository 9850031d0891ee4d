#pragma once
#include <span>
#include <string>
#include <string_view>

#include "shell/asset_table.hpp"

namespace tv::shell {

struct AssetResponse {
  int status = 404;
  std::string content_type;
  std::string_view stored;  // the body in the table itself, when it is stored as it is
  std::string unpacked;     // else the decompressed body

  std::string_view body() const { return stored.data() ? stored : std::string_view(unpacked); }
};

// The asset at a URL path ("/" is "/index.html"; query and fragment ignored); 404 with an
// empty body when there is none. An asset stored as it is is not copied.
AssetResponse serve_asset(std::span<const EmbeddedAsset> table, std::string_view url_path);

// The content type the web view needs for a file name's extension.
std::string_view content_type_for(std::string_view path);

// Brotli-decompresses a stored body; empty on corrupt data.
std::string brotli_decompress(const unsigned char* data, std::size_t size);

}  // namespace tv::shell
