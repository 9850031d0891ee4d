/*
 * Fetches a URL and handles redirects in its own loop, so that the host of each hop passes
 * resolve_public_host before a client is built for it. Every round of fetch_body makes one
 * request, then either takes the redirect's target for the next round or judges the final
 * response. One optional deadline spans all the rounds. fetch_url runs the same path and returns
 * the body as text.
 */
#include "webfetch/fetch.hpp"

#include <algorithm>
#include <chrono>
#include <optional>

#include "webfetch/fetch_client.hpp"
#include "webfetch/http_status.hpp"
#include "webfetch/utf8.hpp"

namespace tv::webfetch {
namespace {

bool is_redirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Bytes from 0x80 up fail whether char is signed or not: they are either negative or above 0x7E.
bool is_header_text(std::string_view value) {
  return std::all_of(value.begin(), value.end(), [](char c) { return c == '\t' || (c >= 0x20 && c <= 0x7E); });
}

using Clock = std::chrono::steady_clock;

// The time the next hop may take; none once the whole fetch's time is up.
std::optional<std::chrono::milliseconds> hop_time_limit(const FetchOptions& options,
                                                        std::optional<Clock::time_point> deadline) {
  if (!deadline) return options.hop_time_limit;
  // The cast drops fractions, so less than one millisecond left counts as time up.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now());
  if (left <= std::chrono::milliseconds::zero()) return std::nullopt;
  // With 10 s allowed per hop and 3 s left overall, the hop gets 3 s.
  return std::min(options.hop_time_limit, left);
}

}  // namespace

std::string fmt_response_too_large(std::uint64_t declared_length, std::uint64_t limit) {
  return "Response too large (" + std::to_string(declared_length) + " bytes; limit is " +
         std::to_string(limit / (1024 * 1024)) + " MiB)";
}

Result<std::string> fetch_url(std::string_view url, const FetchOptions& options) {
  auto fetched = fetch_body(url, options);
  if (!fetched) return fail(fetched.error());
  return utf8_lossy(fetched->body);
}

Result<FetchedBody> fetch_body(std::string_view url, const FetchOptions& options) {
  std::optional<Clock::time_point> deadline;
  // Set before the first host is resolved, so time spent on resolving counts too.
  if (options.time_limit) deadline = Clock::now() + *options.time_limit;
  auto parsed = parse_url(url);
  if (!parsed) return fail("Invalid URL: " + parsed.error());
  auto target = resolve_public_host(std::move(*parsed), options.policy);
  if (!target) return fail(target.error());
  std::uint32_t redirects = 0;
  for (;;) {
    // This refers into target, so target must stay unchanged until the redirect has been parsed
    // against it.
    const Url& current = target->target_url;
    const auto hop_limit = hop_time_limit(options, deadline);
    if (!hop_limit) return fail("Failed to fetch URL: time limit reached (" + current.href() + ")");
    auto client = build_fetch_client(current.host_text(), target->addresses, *hop_limit, options.body_limit);
    if (!client) return fail(client.error());
    auto response = client->get(current);
    if (!response) return fail(response.error());
    if (is_redirect(response->status)) {
      // Counts before testing, so exactly kMaxRedirects redirects are followed and the next one
      // fails.
      if (++redirects > kMaxRedirects) return fail("Too many redirects (max " + std::to_string(kMaxRedirects) + ")");
      if (!response->location) return fail("Redirect response is missing a Location header");
      if (!is_header_text(*response->location)) return fail("Redirect Location header is not valid text");
      auto next = parse_url(*response->location, &current);
      if (!next) return fail("Invalid redirect target: " + next.error());
      // A redirect's target faces the same policy as the first URL; a public host cannot pass the
      // fetch on to one the policy refuses.
      auto vetted = resolve_public_host(std::move(*next), options.policy);
      if (!vetted) return fail(vetted.error());
      target = std::move(vetted);
      continue;
    }
    // Followed redirects do not get here, but other 3xx codes such as 304 do and fail.
    if (response->status < 200 || response->status > 299) return fail("HTTP " + status_text(response->status));
    // A response without a declared length skips this test; the client was given the same limit
    // when it was built.
    if (response->declared_length && *response->declared_length > options.body_limit)
      return fail(fmt_response_too_large(*response->declared_length, options.body_limit));
    return FetchedBody{std::move(response->body), std::move(response->content_type)};
  }
}

}  // namespace tv::webfetch
