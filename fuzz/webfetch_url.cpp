// The URL parser on arbitrary input, alone and joined onto bases: no crash, no sanitizer
// report, and a parsed URL reads back as itself from its own serialisation.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "webfetch/url.hpp"

namespace {

using tv::webfetch::parse_url;
using tv::webfetch::Url;

void check(std::string_view input, const Url* base) {
  auto url = parse_url(input, base);
  if (!url) return;
  const std::string href = url->href();
  auto again = parse_url(href);
  if (!again || again->href() != href) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Url http_base = *parse_url("https://user:pw@example.com:8443/a/b?q#f");
  static const Url file_base = *parse_url("file:///C:/dir/file");
  static const Url opaque_base = *parse_url("mailto:someone@example.com");
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  check(input, nullptr);
  check(input, &http_base);
  check(input, &file_base);
  check(input, &opaque_base);
  return 0;
}
