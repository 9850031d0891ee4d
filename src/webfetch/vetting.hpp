#pragma once
#include <functional>
#include <string>
#include <vector>

#include "support/result.hpp"
#include "webfetch/ip_address.hpp"
#include "webfetch/url.hpp"

namespace tv::webfetch {

// Which addresses a fetch may reach. The program always uses is_public_address; tests
// pass one that admits their loopback server.
using AddressPolicy = std::function<bool(const IpAddress&)>;

// True for public unicast Internet addresses; false for private, loopback, link-local,
// shared, documentation, benchmarking, multicast and reserved ranges and for the IPv6
// forms that carry IPv4 addresses.
bool is_public_address(const IpAddress& address);

// A URL with the socket addresses that vetting accepted for it.
struct VettedTarget {
  Url target_url;
  std::vector<SocketAddress> addresses;
};

// Scheme, host and credentials; no network access.
Status check_fetch_url(const Url& url);

// Nothing when the address is public, else the refusal text.
Status check_public_address(const IpAddress& address);

// The addresses a name lookup gave, each with the port, when every one passes the policy.
Result<std::vector<SocketAddress>> vet_resolved(const std::vector<IpAddress>& resolved, std::uint16_t port,
                                                const AddressPolicy& policy);

// The whole vetting of one URL: checks it, then takes a literal address as it is or looks
// the name up (blocking, so call it from a task) and vets every address.
Result<VettedTarget> resolve_public_host(Url url, const AddressPolicy& policy = is_public_address);

}  // namespace tv::webfetch
