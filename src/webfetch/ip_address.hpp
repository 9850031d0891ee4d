#pragma once
#include <sys/socket.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tv::webfetch {

// An IPv4 or IPv6 address, held as its bytes in network order.
struct IpAddress {
  enum class Family : std::uint8_t { V4, V6 };
  Family family = Family::V4;
  std::array<std::uint8_t, 16> bytes{};  // IPv4 uses the first four

  static IpAddress v4(std::uint32_t value);
  static IpAddress v6(const std::array<std::uint16_t, 8>& pieces);

  bool is_v4() const { return family == Family::V4; }
  std::uint32_t v4_value() const;
  std::array<std::uint16_t, 8> v6_pieces() const;

  // Dotted decimal, or the compressed IPv6 form without brackets.
  std::string to_string() const;

  friend bool operator==(const IpAddress&, const IpAddress&) = default;
};

// An address with a TCP port.
struct SocketAddress {
  IpAddress ip;
  std::uint16_t port = 0;

  friend bool operator==(const SocketAddress&, const SocketAddress&) = default;
};

// The address and port of an IPv4 or IPv6 socket address; nullopt for other families.
std::optional<SocketAddress> from_sockaddr(const sockaddr* address, socklen_t length);

// The compressed IPv6 text: the first longest run of two or more zero pieces becomes "::".
std::string ipv6_text(const std::array<std::uint16_t, 8>& pieces);

}  // namespace tv::webfetch
