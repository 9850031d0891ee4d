#include <gtest/gtest.h>

#include "webfetch/url.hpp"

namespace tv::webfetch {
namespace {

TEST(UrlParser, FailuresCarryTheParserTexts) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "relative URL without a base"},
      {"example.com/page", "relative URL without a base"},
      {"http://", "empty host"},
      {"https://:443/", "empty host"},
      {"http://user@/", "empty host"},
      {"http://x:65536/", "invalid port number"},
      {"http://x:8a/", "invalid port number"},
      {"http://1.2.3.256/", "invalid IPv4 address"},
      {"http://0x100000000/", "invalid IPv4 address"},
      {"http://1.2.3.08/", "invalid IPv4 address"},
      {"http://[::1/", "invalid IPv6 address"},
      {"http://[1::2::3]/", "invalid IPv6 address"},
      {"http://[::ffff:1.2.3]/", "invalid IPv6 address"},
      {"http://a b/", "invalid domain character"},
      {"http://a%25b/", "invalid domain character"},
      {"foo://a<b/", "invalid domain character"},
      {"http://xn--a.com/", "invalid international domain name"},
      {"http://%C2%AD/", "invalid international domain name"},
      {"http://a%E2%80%8Db.com/", "invalid international domain name"},
  };
  for (const auto& [input, error] : cases) {
    auto url = parse_url(input);
    ASSERT_FALSE(url.ok()) << input << " parsed as " << url->href();
    EXPECT_EQ(url.error(), error) << input;
  }
  auto base = parse_url("mailto:someone@example.com");
  ASSERT_TRUE(base.ok());
  auto joined = parse_url("page", &*base);
  ASSERT_FALSE(joined.ok());
  EXPECT_EQ(joined.error(), "relative URL with a cannot-be-a-base base");
}

TEST(UrlParser, HostsKeepTheirKindAndAddress) {
  struct Case {
    std::string input;
    Host::Kind kind;
    std::string host_text;
  };
  const std::vector<Case> cases = {
      {"http://0x7f.1/", Host::Kind::Ipv4, "127.0.0.1"},
      {"http://2130706433/", Host::Kind::Ipv4, "127.0.0.1"},
      {"http://[::FFFF:8.8.8.8]/", Host::Kind::Ipv6, "[::ffff:808:808]"},
      {"HTTPS://Example.COM/", Host::Kind::Domain, "example.com"},
      {"http://bücher.de/", Host::Kind::Domain, "xn--bcher-kva.de"},
      {"foo://Example.COM/", Host::Kind::Opaque, "Example.COM"},
  };
  for (const auto& c : cases) {
    auto url = parse_url(c.input);
    ASSERT_TRUE(url.ok()) << c.input << ": " << url.error();
    ASSERT_TRUE(url->host.has_value());
    EXPECT_EQ(url->host->kind, c.kind) << c.input;
    EXPECT_EQ(url->host_text(), c.host_text) << c.input;
  }
  auto v4 = parse_url("http://0x7f.1/");
  EXPECT_EQ(v4->host->address, IpAddress::v4(0x7F000001));
  auto v6 = parse_url("http://[2606:4700::1111]:8443/");
  EXPECT_EQ(v6->host->address, IpAddress::v6({0x2606, 0x4700, 0, 0, 0, 0, 0, 0x1111}));
  EXPECT_EQ(v6->port, 8443);
}

TEST(UrlParser, InvalidUtf8InputIsReadAsReplacementCharacters) {
  auto url = parse_url("http://x/a\xE9" "b?c\xFF#d\xC3");
  ASSERT_TRUE(url.ok()) << url.error();
  EXPECT_EQ(url->href(), "http://x/a%EF%BF%BDb?c%EF%BF%BD#d%EF%BF%BD");
}

}  // namespace
}  // namespace tv::webfetch
