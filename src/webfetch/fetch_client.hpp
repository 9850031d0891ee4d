#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/result.hpp"
#include "webfetch/ip_address.hpp"
#include "webfetch/url.hpp"

namespace tv::webfetch {

inline constexpr const char* kUserAgent = "Mozilla/5.0 (Windows NT 10.0; Win64; x64) Tindravel/0.2.1";

// What one hop gave. The body is read only for a 2xx status whose declared length (if any)
// is within the client's body limit; otherwise the response is released after its head.
struct HopResponse {
  long status = 0;
  std::optional<std::string> location;        // the first Location value, as sent
  std::optional<std::uint64_t> declared_length;
  std::string content_type;                   // the first Content-Type value, as sent
  std::string body;
};

// The HTTP client of one hop: pinned to the vetted addresses, no proxy, no redirects, no
// cookies, no compression, verified TLS, one time limit for the whole request.
class FetchClient {
 public:
  ~FetchClient();
  FetchClient(FetchClient&&) noexcept;
  FetchClient& operator=(FetchClient&&) = delete;

  // Sends a GET for url. Failures are the whole messages: "Failed to fetch URL: ...",
  // "Failed to read response: ...", "Response exceeds the 8 MiB limit" (the body limit in MiB).
  Result<HopResponse> get(const Url& url);

 private:
  struct Impl;
  explicit FetchClient(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;

  friend Result<FetchClient> build_fetch_client(const std::string&, std::vector<SocketAddress>,
                                                std::chrono::milliseconds, std::uint64_t);
};

// A client whose connections go only to addresses; host_text (a name) is pinned to them so
// the client makes no lookup of its own. Fails with the client's own error text.
Result<FetchClient> build_fetch_client(const std::string& host_text, std::vector<SocketAddress> addresses,
                                       std::chrono::milliseconds time_limit, std::uint64_t body_limit);

}  // namespace tv::webfetch
