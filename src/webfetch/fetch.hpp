#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "support/result.hpp"
#include "webfetch/vetting.hpp"

namespace tv::webfetch {

inline constexpr std::uint64_t kBodyLimit = 8 * 1024 * 1024;

struct FetchOptions {
  AddressPolicy policy = is_public_address;
  std::chrono::milliseconds hop_time_limit = std::chrono::seconds(30);
  // For the whole fetch with its redirects: each hop gets at most what is left, and no hop
  // starts once it has run out. Unset, only each hop is limited.
  std::optional<std::chrono::milliseconds> time_limit;
  // A larger body is refused while it arrives.
  std::uint64_t body_limit = kBodyLimit;
};

inline constexpr std::uint32_t kMaxRedirects = 10;

// "Response too large (N bytes; limit is 8 MiB)", with the limit in whole MiB.
std::string fmt_response_too_large(std::uint64_t declared_length, std::uint64_t limit = kBodyLimit);

// A successful answer's body (bytes as sent) and its declared type.
struct FetchedBody {
  std::string body;
  std::string content_type;
};

// Fetches url as fetch_url does and answers the body as it came.
Result<FetchedBody> fetch_body(std::string_view url, const FetchOptions& options = {});

// Fetches the page at url with GET, following and re-vetting up to kMaxRedirects
// redirects, and answers its body as UTF-8 text (invalid bytes become U+FFFD). Blocks for
// up to eleven hops of hop_time_limit plus their name lookups, or time_limit when that is
// shorter (a name lookup under way is not cut short): call it from a task.
Result<std::string> fetch_url(std::string_view url, const FetchOptions& options = {});

}  // namespace tv::webfetch
