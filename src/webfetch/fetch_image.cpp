#include "webfetch/fetch_image.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>

namespace tv::webfetch {
namespace {

// The media type without its parameters, lower-cased; empty unless it is an image type made
// of token characters only, since it goes into the data address as it is.
std::string image_type(std::string_view declared) {
  std::string type(declared.substr(0, declared.find(';')));
  while (!type.empty() && type.back() == ' ') type.pop_back();
  for (auto& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const bool token = std::all_of(type.begin(), type.end(), [](unsigned char c) {
    return std::isalnum(c) || std::string_view("/+-.").find(static_cast<char>(c)) != std::string_view::npos;
  });
  return token && type.starts_with("image/") && type.size() > 6 ? type : std::string();
}

std::string base64(std::string_view bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                      reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(written));
  return out;
}

}  // namespace

Result<std::string> fetch_image(std::string_view url, FetchOptions options) {
  options.body_limit = kImageLimit;
  auto fetched = fetch_body(url, options);
  if (!fetched) return fail(fetched.error());
  const std::string type = image_type(fetched->content_type);
  if (type.empty()) return fail("Not an image");
  return "data:" + type + ";base64," + base64(fetched->body);
}

}  // namespace tv::webfetch
