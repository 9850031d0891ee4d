#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/result.hpp"
#include "webfetch/ip_address.hpp"

namespace tv::webfetch {

// A URL's host, as the URL Standard's host parser gives it.
struct Host {
  enum class Kind : std::uint8_t { Domain, Ipv4, Ipv6, Opaque, Empty };
  Kind kind = Kind::Empty;
  std::string text;  // the domain or opaque host; empty for the other kinds
  IpAddress address; // for Ipv4 and Ipv6

  // The host as it shows in a URL: IPv6 in brackets, IPv4 in dotted decimal.
  std::string serialize() const;
};

// A parsed absolute URL, following the WHATWG URL Standard.
struct Url {
  std::string scheme;
  std::string username;
  std::string password;
  std::optional<Host> host;
  std::optional<std::uint16_t> port;  // absent when it equals the scheme's default
  bool opaque_path = false;
  std::string opaque;                 // the path when opaque_path
  std::vector<std::string> path;      // the segments otherwise
  std::optional<std::string> query;
  std::optional<std::string> fragment;

  bool special() const;
  // The serialised host, or empty when there is none.
  std::string host_text() const;
  // The whole URL, or without its fragment.
  std::string href(bool with_fragment = true) const;
};

// The port a special scheme uses when none is given.
std::optional<std::uint16_t> default_port(std::string_view scheme);

// Parses input, resolved against base when given. The failure texts are the parser's own
// ("relative URL without a base", "invalid port number", ...).
Result<Url> parse_url(std::string_view input, const Url* base = nullptr);

// Parses a host; opaque for hosts of non-special schemes.
Result<Host> parse_host(std::string_view input, bool opaque);

}  // namespace tv::webfetch
