/*
 * Converts IP addresses between integers, 16-bit pieces, socket structures and text. The
 * network-order byte array is the common form that each conversion goes into or out of.
 */
#include "webfetch/ip_address.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstdio>
#include <cstring>

namespace tv::webfetch {

IpAddress IpAddress::v4(std::uint32_t value) {
  IpAddress a;
  a.family = Family::V4;
  // The highest byte comes first: 0x7F000001 becomes 127, 0, 0, 1. The other twelve bytes stay
  // zero, which the defaulted equality relies on.
  for (int i = 0; i < 4; ++i) a.bytes[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
  return a;
}

IpAddress IpAddress::v6(const std::array<std::uint16_t, 8>& pieces) {
  IpAddress a;
  a.family = Family::V6;
  for (int i = 0; i < 8; ++i) {
    a.bytes[2 * i] = static_cast<std::uint8_t>(pieces[i] >> 8);
    a.bytes[2 * i + 1] = static_cast<std::uint8_t>(pieces[i]);
  }
  return a;
}

std::uint32_t IpAddress::v4_value() const {
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}

std::array<std::uint16_t, 8> IpAddress::v6_pieces() const {
  std::array<std::uint16_t, 8> pieces{};
  for (int i = 0; i < 8; ++i) pieces[i] = static_cast<std::uint16_t>(bytes[2 * i] << 8 | bytes[2 * i + 1]);
  return pieces;
}

std::string IpAddress::to_string() const {
  if (!is_v4()) return ipv6_text(v6_pieces());
  return std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." + std::to_string(bytes[2]) + "." +
         std::to_string(bytes[3]);
}

std::optional<SocketAddress> from_sockaddr(const sockaddr* address, socklen_t length) {
  // The length is checked before the cast, so a structure too short for its family yields nullopt
  // and is not read past its end.
  if (address->sa_family == AF_INET && length >= static_cast<socklen_t>(sizeof(sockaddr_in))) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(address);
    return SocketAddress{IpAddress::v4(ntohl(in->sin_addr.s_addr)), ntohs(in->sin_port)};
  }
  if (address->sa_family == AF_INET6 && length >= static_cast<socklen_t>(sizeof(sockaddr_in6))) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(address);
    IpAddress ip;
    ip.family = IpAddress::Family::V6;
    // These bytes are already in network order and need no swap, unlike the port.
    std::memcpy(ip.bytes.data(), &in6->sin6_addr, 16);
    return SocketAddress{ip, ntohs(in6->sin6_port)};
  }
  return std::nullopt;
}

std::string ipv6_text(const std::array<std::uint16_t, 8>& pieces) {
  // Starting at length 1 keeps a lone zero piece from being compressed, and the strict comparison
  // below keeps the first of two equally long runs.
  int best = -1, best_len = 1;
  for (int i = 0; i < 8;) {
    int j = i;
    while (j < 8 && pieces[j] == 0) ++j;
    if (j - i > best_len) best = i, best_len = j - i;
    i = j == i ? i + 1 : j;
  }
  std::string out;
  for (int i = 0; i < 8; ++i) {
    if (i == best) {
      // A piece before the run has already written its own colon, so one more completes the "::";
      // a run at the start must write both. Seven zeros and a 1 give "::1".
      out += i == 0 ? "::" : ":";
      i += best_len - 1;
      continue;
    }
    char piece[5];
    std::snprintf(piece, sizeof piece, "%x", pieces[i]);
    out += piece;
    if (i != 7) out += ':';
  }
  return out;
}

}  // namespace tv::webfetch
