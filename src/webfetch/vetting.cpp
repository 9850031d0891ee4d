#include "webfetch/vetting.hpp"

#include <netdb.h>

#include <cerrno>
#include <memory>

#include "support/os_error.hpp"

namespace tv::webfetch {
namespace {

constexpr const char* kNonPublicTarget = "URL targets a private or otherwise non-public address";

struct Range4 {
  std::uint32_t base;
  int bits;
};

constexpr std::uint32_t ip4(int a, int b, int c, int d) {
  return std::uint32_t(a) << 24 | std::uint32_t(b) << 16 | std::uint32_t(c) << 8 | std::uint32_t(d);
}

constexpr Range4 kRefused4[] = {
    {ip4(0, 0, 0, 0), 8},      {ip4(10, 0, 0, 0), 8},     {ip4(100, 64, 0, 0), 10}, {ip4(127, 0, 0, 0), 8},
    {ip4(169, 254, 0, 0), 16}, {ip4(172, 16, 0, 0), 12},  {ip4(192, 0, 0, 0), 24},  {ip4(192, 0, 2, 0), 24},
    {ip4(192, 88, 99, 0), 24}, {ip4(192, 168, 0, 0), 16}, {ip4(198, 18, 0, 0), 15}, {ip4(198, 51, 100, 0), 24},
    {ip4(203, 0, 113, 0), 24}, {ip4(224, 0, 0, 0), 4},    {ip4(240, 0, 0, 0), 4},
};

bool in_range4(std::uint32_t address, Range4 range) {
  const std::uint32_t mask = range.bits == 0 ? 0 : ~std::uint32_t{0} << (32 - range.bits);
  return (address & mask) == range.base;
}

// Whether the address's first `bits` bits equal those of the prefix.
bool in_range6(const IpAddress& address, std::array<std::uint8_t, 4> prefix, int bits) {
  for (int i = 0; bits > 0; ++i, bits -= 8) {
    const std::uint8_t mask = bits >= 8 ? 0xFF : static_cast<std::uint8_t>(0xFF << (8 - bits));
    if ((address.bytes[i] & mask) != (prefix[i] & mask)) return false;
  }
  return true;
}

// The system's resolver, both families, in its own order.
Result<std::vector<IpAddress>> lookup_host(const std::string& host) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int rc = getaddrinfo(host.c_str(), nullptr, &hints, &found);
  if (rc != 0) {
    std::string text = rc == EAI_SYSTEM ? os_error_text(errno)
                                        : std::string(gai_strerror(rc)) + " (os error " + std::to_string(rc) + ")";
    return fail("Could not resolve host: " + text);
  }
  std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> owner(found, freeaddrinfo);
  std::vector<IpAddress> addresses;
  for (const addrinfo* ai = found; ai; ai = ai->ai_next)
    if (auto address = from_sockaddr(ai->ai_addr, ai->ai_addrlen)) addresses.push_back(address->ip);
  return addresses;
}

}  // namespace

bool is_public_address(const IpAddress& address) {
  if (address.is_v4()) {
    const auto value = address.v4_value();
    for (auto range : kRefused4)
      if (in_range4(value, range)) return false;
    return true;
  }
  return in_range6(address, {0x20, 0x00}, 3) && !in_range6(address, {0x20, 0x01, 0x00}, 23) &&
         !in_range6(address, {0x20, 0x01, 0x0d, 0xb8}, 32) && !in_range6(address, {0x20, 0x02}, 16) &&
         !in_range6(address, {0x3f, 0xff, 0x00}, 20);
}

Status check_fetch_url(const Url& url) {
  if (url.scheme != "http" && url.scheme != "https") return fail("Unsupported URL scheme: " + url.scheme);
  if (!url.host || url.host_text().empty()) return fail("URL must include a host");
  if (!url.username.empty() || !url.password.empty())
    return fail("URLs with embedded credentials are not allowed");
  return ok_status();
}

Status check_public_address(const IpAddress& address) {
  if (!is_public_address(address)) return fail(kNonPublicTarget);
  return ok_status();
}

Result<std::vector<SocketAddress>> vet_resolved(const std::vector<IpAddress>& resolved, std::uint16_t port,
                                                const AddressPolicy& policy) {
  if (resolved.empty()) return fail("Host did not resolve to any address");
  std::vector<SocketAddress> addresses;
  for (const auto& ip : resolved) {
    if (!policy(ip)) return fail("Host resolves to a private or otherwise non-public address");
    addresses.push_back({ip, port});
  }
  return addresses;
}

Result<VettedTarget> resolve_public_host(Url url, const AddressPolicy& policy) {
  if (auto checked = check_fetch_url(url); !checked) return fail(checked.error());
  const std::uint16_t port = url.port.value_or(url.scheme == "http" ? 80 : 443);
  const Host& host = *url.host;
  // Literal addresses, IPv6 ones included, are vetted as they are, with no lookup.
  if (host.kind == Host::Kind::Ipv4 || host.kind == Host::Kind::Ipv6) {
    if (!policy(host.address)) return fail(kNonPublicTarget);
    SocketAddress address{host.address, port};
    return VettedTarget{std::move(url), {address}};
  }
  auto resolved = lookup_host(host.text);
  if (!resolved) return fail(resolved.error());
  auto addresses = vet_resolved(*resolved, port, policy);
  if (!addresses) return fail(addresses.error());
  return VettedTarget{std::move(url), std::move(*addresses)};
}

}  // namespace tv::webfetch
