/*
 * Makes the API token on first demand and checks requests against it. api_token creates it under
 * the mutex and stores nothing on failure, so a later call tries again; token_layer checks through
 * token_matches, which never creates one.
 */
#include "api/token.hpp"

#include <sys/random.h>

#include <cerrno>
#include <mutex>
#include <optional>

#include "support/os_error.hpp"

namespace tv::api {
namespace {

std::mutex token_mu;
std::optional<std::string> token;  // set once, then only read

Result<std::string> random_hex(std::size_t bytes) {
  unsigned char buf[64];
  std::size_t got = 0;
  // getrandom may give fewer bytes than asked or be interrupted by a signal, hence the loop.
  // `bytes` must not exceed the 64 of buf; api_token asks for 32.
  while (got < bytes) {
    ssize_t n = ::getrandom(buf + got, bytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail("No random bytes for the API token: " + last_os_error());
    got += static_cast<std::size_t>(n);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < bytes; ++i) {
    // High half first: the byte 0x3f becomes "3f".
    out += kHex[buf[i] >> 4];
    out += kHex[buf[i] & 0xf];
  }
  return out;
}

// The pointer stays good after the lock is released because a token, once set, is never replaced
// or cleared.
const std::string* existing_token() {
  std::lock_guard lock(token_mu);
  return token ? &*token : nullptr;
}

}  // namespace

Result<std::string> api_token() {
  std::lock_guard lock(token_mu);
  if (!token) {
    auto made = random_hex(32);
    if (!made) return made;
    token = std::move(*made);
  }
  return *token;
}

bool token_matches(std::string_view value) {
  const std::string* t = existing_token();
  if (!t || value.size() != t->size()) return false;
  // Every byte is looked at, whatever differs, so timing tells nothing about the token.
  volatile unsigned char diff = 0;
  for (std::size_t i = 0; i < value.size(); ++i) diff = diff | (static_cast<unsigned char>(value[i]) ^ static_cast<unsigned char>((*t)[i]));
  return diff == 0;
}

net::Layer token_layer() {
  return [](net::Request& req, const net::Handler& next) -> net::Task<net::Response> {
    auto path = req.path();
    // Whole paths are compared, so "/api/health/x" still needs the token.
    if (path == "/" || path == "/api" || path == "/api/health") co_return co_await next(req);
    auto value = req.header("x-api-token");
    if (!value || !token_matches(*value))
      co_return net::Response::text(401, "Missing or invalid X-Api-Token header");
    co_return co_await next(req);
  };
}

}  // namespace tv::api
