#include "webfetch/vetting.hpp"

#include <arpa/inet.h>

#include <cstring>

#include <gtest/gtest.h>

namespace tv::webfetch {
namespace {

constexpr const char* kNonPublic = "URL targets a private or otherwise non-public address";
constexpr const char* kResolvesNonPublic = "Host resolves to a private or otherwise non-public address";

IpAddress ip(const std::string& text) {
  IpAddress a;
  if (text.find(':') == std::string::npos) {
    in_addr v4{};
    EXPECT_EQ(inet_pton(AF_INET, text.c_str(), &v4), 1) << text;
    return IpAddress::v4(ntohl(v4.s_addr));
  }
  a.family = IpAddress::Family::V6;
  EXPECT_EQ(inet_pton(AF_INET6, text.c_str(), a.bytes.data()), 1) << text;
  return a;
}

Url url(const std::string& text) {
  auto parsed = parse_url(text);
  EXPECT_TRUE(parsed.ok()) << text;
  return *parsed;
}

TEST(Vetting, RefusesEveryNonPublicRangeAtItsBoundaries) {
  const std::vector<std::string> refused = {
      "0.0.0.0", "0.255.255.255", "10.0.0.0", "10.255.255.255", "100.64.0.0", "100.127.255.255", "127.0.0.1",
      "127.255.255.255", "169.254.0.1", "172.16.0.0", "172.31.255.255", "192.0.0.0", "192.0.0.9", "192.0.0.10",
      "192.0.0.255", "192.0.2.1", "192.88.99.0", "192.88.99.255", "192.168.1.1", "198.18.0.0", "198.19.255.255",
      "198.51.100.7", "203.0.113.200", "224.0.0.0", "239.255.255.255", "240.0.0.1", "255.255.255.255",
      // IPv6: outside 2000::/3, and the refused blocks inside it.
      "::", "::1", "ff02::1", "fc00::1", "fdff::1", "fe80::1", "febf::1", "fec0::1", "::8.8.8.8",
      "::ffff:8.8.8.8", "64:ff9b::808:808", "64:ff9b:1::1", "100::1", "5f00::1", "1fff:ffff::1", "4000::1",
      "2001::1", "2001:0:4136:e378::1", "2001:1ff:ffff::1", "2001:db8::1", "2002::1", "2002:808:808::1",
      "3fff::1", "3fff:fff::1",
  };
  const std::vector<std::string> admitted = {
      "1.0.0.0", "8.8.8.8", "100.63.255.255", "100.128.0.0", "172.15.255.255", "172.32.0.0", "192.0.1.1",
      "192.0.3.0", "192.88.100.0", "192.167.255.255", "198.17.255.255", "198.20.0.0", "198.51.99.255",
      "198.51.101.0", "203.0.112.255", "203.0.114.0", "223.255.255.255", "2000::1", "2001:200::1",
      "2001:4860::8888", "2606:4700::1111", "3ffe::1", "3fff:1000::1",
  };
  for (const auto& a : refused) {
    EXPECT_FALSE(is_public_address(ip(a))) << a;
    EXPECT_EQ(check_public_address(ip(a)).error(), kNonPublic) << a;
  }
  for (const auto& a : admitted) EXPECT_TRUE(check_public_address(ip(a)).ok()) << a;
}

TEST(Vetting, ChecksSchemeHostAndCredentials) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"ftp://example.com/", "Unsupported URL scheme: ftp"},
      {"file:///etc/passwd", "Unsupported URL scheme: file"},
      {"mailto:a@example.com", "Unsupported URL scheme: mailto"},
      {"ws://example.com/", "Unsupported URL scheme: ws"},
      {"https://user@example.com/", "URLs with embedded credentials are not allowed"},
      {"https://:secret@example.com/", "URLs with embedded credentials are not allowed"},
      {"https://user:secret@example.com/", "URLs with embedded credentials are not allowed"},
      {"HTTPS://Example.COM/", ""},
      {"https://@example.com/", ""},
      {"https://:@example.com/", ""},
  };
  for (const auto& [text, error] : cases) {
    auto checked = check_fetch_url(url(text));
    EXPECT_EQ(checked.ok() ? "" : checked.error(), error) << text;
  }
}

TEST(Vetting, TakesLiteralAddressesWithoutLookup) {
  struct Case {
    std::string url;
    std::string error;
    SocketAddress address;
  };
  const std::vector<Case> cases = {
      {"http://127.0.0.1/", kNonPublic, {}},
      {"http://10.1.2.3:8080/", kNonPublic, {}},
      {"http://0x7f.1/", kNonPublic, {}},
      {"http://2130706433/", kNonPublic, {}},
      {"http://[::1]/", kNonPublic, {}},
      {"http://[::ffff:8.8.8.8]/", kNonPublic, {}},
      {"http://[2002:808:808::1]/", kNonPublic, {}},
      {"http://8.8.8.8/", "", {ip("8.8.8.8"), 80}},
      {"http://8.8.8.8:80/", "", {ip("8.8.8.8"), 80}},
      {"https://8.8.8.8/", "", {ip("8.8.8.8"), 443}},
      {"https://8.8.8.8:8443/", "", {ip("8.8.8.8"), 8443}},
      {"http://8.8.8.8:0/", "", {ip("8.8.8.8"), 0}},
      {"https://[2606:4700::1111]/", "", {ip("2606:4700::1111"), 443}},
  };
  for (const auto& c : cases) {
    auto vetted = resolve_public_host(url(c.url));
    if (!c.error.empty()) {
      EXPECT_EQ(vetted.ok() ? "" : vetted.error(), c.error) << c.url;
      continue;
    }
    ASSERT_TRUE(vetted.ok()) << c.url << ": " << vetted.error();
    EXPECT_EQ(vetted->target_url.href(), url(c.url).href());
    ASSERT_EQ(vetted->addresses.size(), 1u) << c.url;
    EXPECT_EQ(vetted->addresses[0], c.address) << c.url;
  }
}

TEST(Vetting, RefusesANameWhenAnyOfItsAddressesIsNotAdmitted) {
  const AddressPolicy policy = is_public_address;
  const std::vector<std::vector<std::string>> refused = {
      {"8.8.8.8", "10.0.0.1"},
      {"10.0.0.1", "8.8.8.8"},
      {"2606:4700::1111", "::1"},
      {"::ffff:8.8.8.8"},
      {"2002:808:808::1"},
      {"2001:0:4136:e378::1"},
      {"64:ff9b::808:808"},
  };
  for (const auto& answer : refused) {
    std::vector<IpAddress> addresses;
    for (const auto& a : answer) addresses.push_back(ip(a));
    EXPECT_EQ(vet_resolved(addresses, 443, policy).error(), kResolvesNonPublic) << answer[0];
  }
  EXPECT_EQ(vet_resolved({}, 443, policy).error(), "Host did not resolve to any address");
  auto admitted = vet_resolved({ip("2606:4700::1111"), ip("8.8.8.8")}, 8443, policy);
  ASSERT_TRUE(admitted.ok());
  EXPECT_EQ(admitted.value(),
            (std::vector<SocketAddress>{{ip("2606:4700::1111"), 8443}, {ip("8.8.8.8"), 8443}}));
}

TEST(Vetting, LooksNamesUpWithTheSystemResolver) {
  // localhost comes from the hosts file, so no query leaves the machine.
  EXPECT_EQ(resolve_public_host(url("http://localhost/")).error(), kResolvesNonPublic);
  auto loopback_only = [](const IpAddress& a) { return a.is_v4() && (a.v4_value() >> 24) == 127; };
  auto admitted = resolve_public_host(url("http://LOCALHOST:8080/"), loopback_only);
  if (admitted.ok()) {
    ASSERT_FALSE(admitted->addresses.empty());
    for (const auto& a : admitted->addresses) EXPECT_EQ(a.port, 8080);
  } else {
    // A hosts file that also maps localhost to ::1 gives a mixed answer.
    EXPECT_EQ(admitted.error(), kResolvesNonPublic);
  }
  // A label longer than 63 characters fails inside the resolver, before any query is sent.
  auto unknown = resolve_public_host(url("http://" + std::string(64, 'a') + ".example/"));
  ASSERT_FALSE(unknown.ok());
  EXPECT_TRUE(unknown.error().starts_with("Could not resolve host: ")) << unknown.error();
  EXPECT_TRUE(unknown.error().ends_with(")")) << unknown.error();
  EXPECT_NE(unknown.error().find(" (os error "), std::string::npos) << unknown.error();
}

}  // namespace
}  // namespace tv::webfetch
