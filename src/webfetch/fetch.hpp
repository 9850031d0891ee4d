#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/result.hpp"
#include "webfetch/vetting.hpp"

namespace tv::webfetch {

struct FetchOptions {
  AddressPolicy policy = is_public_address;
  std::chrono::milliseconds hop_time_limit = std::chrono::seconds(30);
};

inline constexpr std::uint32_t kMaxRedirects = 10;

// "Response too large (N bytes; limit is 8 MiB)".
std::string fmt_response_too_large(std::uint64_t declared_length);

// A successful answer's body (bytes as sent) and its declared type.
struct FetchedBody {
  std::string body;
  std::string content_type;
};

// Fetches url as fetch_url does and answers the body as it came.
Result<FetchedBody> fetch_body(std::string_view url, const FetchOptions& options = {});

// Fetches the page at url with GET, following and re-vetting up to kMaxRedirects
// redirects, and answers its body as UTF-8 text (invalid bytes become U+FFFD). Blocks for
// up to eleven hops of hop_time_limit plus their name lookups: call it from a task.
Result<std::string> fetch_url(std::string_view url, const FetchOptions& options = {});

}  // namespace tv::webfetch
