// The URL parser against the WHATWG URL parser of the Node runtime, over a table of
// inputs: whether each parses, and the parts the fetcher relies on.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "webfetch/url.hpp"

namespace tv::webfetch {
namespace {

using nlohmann::json;

struct Case {
  std::string input;
  std::optional<std::string> base;
};

// Hosts tried under a special, a non-special and the file scheme.
const std::vector<std::string> kHosts = {
    // Names, case, percent-decoding and forbidden characters.
    "example.com", "EXAMPLE.com", "ex%41mple.com", "ex%2Fample", "ex%zzample", "a..b", "a.b.", ".", "..",
    "a b", "a<b", "a>b", "a^b", "a|b", "a%00b", "a%7Fb", "a%25b", "a_b", "a*b", "a~b", "a!b", "a$b", "a'b",
    "a(b)", "a+b", "a,b", "a;b", "a=b", "a{b}", "a`b", "a\"b", "a%20b", "a%3Ab", "a%40b", "%",
    // International names.
    "xn--nxasmq6b.com", "XN--NXASMQ6B.COM", "xn--a.com", "xn--", "a.xn--", "xn--ls8h", "bücher.de",
    "BÜCHER.de", "faß.de", "ﬁ.com", "example。com", "例え.テスト", "日本.jp", "%E2%80%8D.com", "a\xC2\xAD" "b",
    "\xC2\xAD", "%C2%AD", "b%C3%BCcher.de", "%C3%28", "xn--bcher-kva.de", "a\xE2\x80\x8C" "b",
    "\xD8\xA7\xD8\xAE\xD8\xAA\xD8\xA8\xD8\xA7\xD8\xB1.com", "\xEF\xBC\xA1.com", "\xE2\x91\xA0.com",
    // IPv4 in every form.
    "0", "1", "127.0.0.1", "127.1", "127.0.1", "0x7f.1", "0x7F000001", "2130706433", "017700000001",
    "0177.0.0.1", "4294967295", "4294967296", "255.255.255.255", "256.0.0.1", "1.2.3.256", "1.2.65535",
    "1.2.65536", "1.16777215", "1.16777216", "1.2.3.4.", "1.2.3.4..", "1.2.3.4.5", "0x", "0x.0x.0", "08",
    "09.1", "0xg", "1.2.3.08", "1.2.3.0x1g", "foo.1", "foo.0x1", "foo.09", "1.foo", "1.2.3.4a",
    "0x100000000", "999999999999999999999", "00000000000000000000001", "1.0x", "a.0x", "0.0.0.0",
    "%31%32%37.0.0.1", "127.0.0.1%2e", "0X7F.0.0.1", "1.2.3.0", "1..2", "1.2.3.4.5.6",
    // IPv6 with compression and embedded IPv4.
    "[::1]", "[::]", "[1:2:3:4:5:6:7:8]", "[1:2:3:4:5:6:7:8:9]", "[1::2::3]", "[::ffff:8.8.8.8]",
    "[::ffff:1.2.3]", "[::1.2.3.4.5]", "[::01.2.3.4]", "[::256.1.1.1]", "[0:0:0:0:0:0:0:1]",
    "[1:0:0:2:0:0:0:3]", "[1:0:0:0:2:0:0:3]", "[2001:DB8::1]", "[fe80::1%25eth0]", "[::1", "[:1]",
    "[1:]", "[12345::]", "[::ffff:0:0]", "[1:2:3:4:5:6:1.2.3.4]", "[1:2:3:4:5:6:7:1.2.3.4]", "[]",
    "[::1]x", "[x]", "[0:0::0:0:8]", "[::0:0:0:8]", "[1::]", "[1:2::]", "[::1:2:3:4:5:6:7]",
    "[1:2:3:4:5:6:7::]", "[::.1.2.3]", "[::1.]", "[0000:0000::00001]", "[2606:4700::1111]",
    "[64:ff9b::8.8.8.8]", "[::ffff:127.0.0.1]", "[a:b:c:d:e:f:0:0]", "[a:0:0:d:0:0:0:0]",
};

std::vector<Case> cases() {
  std::vector<Case> out;
  for (const auto& host : kHosts)
    for (const char* prefix : {"http://", "foo://", "file://"}) out.push_back({std::string(prefix) + host + "/p", {}});

  const std::vector<std::string> absolute = {
      // Credentials.
      "http://user@example.com/", "http://user:pass@example.com/", "http://:pass@example.com/",
      "http://user:@example.com/", "http://@example.com/", "http://:@example.com/", "http://a@b@c/",
      "http://a:b:c@d/", "http://us er@x/", "http://ü:ö@x/", "http://a@/", "http://a:b@", "http://a@b:80@c/",
      "https://u%40v@x/", "http://a/b@c", "http://a?b@c", "http://[::1]@x/", "foo://u:p@h/",
      "http://u;=[]^|@x/",
      // Ports.
      "http://example.com:80/", "http://example.com:0080/", "http://example.com:443/",
      "https://example.com:443/", "https://example.com:80/", "http://example.com:65535/",
      "http://example.com:65536/", "http://example.com:0/", "http://example.com:/", "http://example.com:8a/",
      "http://example.com:-1/", "http://:80/", "http://example.com: 80/", "ws://x:80/", "wss://x:443/",
      "ftp://x:21/", "foo://x:21/", "http://x:99999999999999999999/", "https://x:8443", "http://x:8080?q",
      "http://x:8080#f", "http://[::1]:8080/", "http://[::1]:/", "http://[::1]:x/", "foo://x:/",
      "http://x:0000000000000000000080/",
      // Schemes.
      "HTTP://EXAMPLE.COM", "HtTpS://Example.Com/Path", "ftp://example.com/x", "file:///etc/passwd",
      "file://localhost/etc", "file://LOCALHOST/etc", "file://host/share", "file:C:/x", "file:///C|/x",
      "file://C:/x", "file:/C|/../x", "file:..", "file:///a/../..", "file:", "file:/x?q#f", "file://h:80/",
      "mailto:a@b", "mailto:a b", "javascript:alert(1)", "data:text/html,<b>hi</b>", "foo:/bar", "foo://bar",
      "foo://", "foo://@/", "foo://[::1]/", "foo://a b/", "foo://a%20b/", "foo://ü/", "foo:///x", "foo:/.//x",
      "foo://x/../..", "a1+-.:x", "1a:x", "http:", "http:/", "http://", "http:///", "https:x", "http:\\\\x\\y",
      "http:/\\x", "\\\\x\\y", "ws:x", "HTTPS://[::1]", "sc:\\../", "other:/.//", "other:/..//",
      "other:/a/..//", "other:/.//path", "sc:a b", "sc:a?b c#d e", "sc:ü", "sc://ä/x", "sc://%/",
      "sc://a:b@/", "sc://x?q", "sc:?q", "x", "", " ", "://x", "http//x",
      // Paths, queries and fragments.
      "http://x/a/./b/../c", "http://x/a/%2e/b/%2E%2e/c", "http://x/..", "http://x/a/..", "http://x/a/.",
      "http://x/./", "http://x/a b", "http://x/a\"b", "http://x/a<b>", "http://x/a`b", "http://x/a{b}",
      "http://x/a^b", "http://x/a|b", "http://x/a[b]", "http://x/a\\b", "http://x/ü", "http://x/%zz",
      "http://x/%", "http://x/a?b c", "http://x/?'\"<>", "foo://x/?'", "http://x/#a b\"<>`", "http://x/#ü",
      "http://x?q", "http://x#f", "http://x/a?b#c#d", "http://x/a\tb\nc", "  http://x/  ",
      "\x01http://x/\x1f", "http://x/a%2fb", "http://x/.%2e/y", "http://x/a/%2e%2E", "http://x//a//b",
      "http://x/a;b=c", "http://x/\x7F", "http://x/a?\x7F#\x7F", "http://x/€", "http://x/?€#€",
      "http://x\\y?z", "http://x/a/b/c/../../..", "http://x/a?#", "http://x/?", "http://x/#",
  };
  for (const auto& input : absolute) out.push_back({input, {}});

  const std::vector<std::pair<std::string, std::vector<std::string>>> relative = {
      {"http://example.com/a/b?q#f",
       {"/next", "next", "../x", "../../../x", "?y", "#g", "", "//other.com/z", "//other.com", "https://abs.com/",
        "http:rel", "http:/abs", "http://[::1", "/next?x#y", "\\\\back\\slash", ".", "..", "./", "x:y", "ftp:x",
        "//user@host/", "//:80", "//a:99999", " /sp ", "%2e%2e/x", "a/./b/../c", "//127.1", "//[::1]:81/z",
        "https:x", "/%zz", "?a b", "#a b", "//ü.com/", "file:x", "//", "///x", "http://", "next#", "/a/b/c/d/../e"}},
      {"https://h:8443/a/b/c", {"d", "/d", "//e/f", "http://h:8443/", "https://h:443/", "?", "../../../../z"}},
      {"mailto:x", {"#frag", "y", "?q", ""}},
      {"file:///C:/dir/file", {"..", "/x", "D:/y", "x", "//h/y", "?q", "/C|/z", "../../.."}},
      {"file://host/dir/file", {"/x", "C|/y", "//", "x"}},
      {"foo://host/a/b", {"c", "../c", "//h2/", "/x", "?q", "..", "../.."}},
      {"foo:/a/b", {"c", "//h/", ".."}},
  };
  for (const auto& [base, refs] : relative)
    for (const auto& ref : refs) out.push_back({ref, base});
  return out;
}

// Where the runtime's parser departs from the standard: ".." climbing past the root of a
// non-special URL with a host keeps the root's empty segment ("foo://x/"), which the
// runtime drops.
const std::vector<std::pair<std::string, std::string>> kRuntimeDepartures = {
    {"foo://x/../..", "foo://x/"},
    {"../..", "foo://host/"},
};

// The oracle's results for the cases, in order.
json oracle(const std::vector<Case>& table) {
  json input = json::array();
  for (const auto& c : table) input.push_back({{"input", c.input}, {"base", c.base ? json(*c.base) : json()}});
  const auto dir = std::filesystem::temp_directory_path() / ("tv-url-oracle-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "cases.json") << input.dump();
  const std::string command = "node " + std::string(TV_SOURCE_DIR) + "/tests/host/webfetch/url_oracle.mjs " +
                              (dir / "cases.json").string() + " > " + (dir / "results.json").string();
  const int rc = std::system(command.c_str());
  std::ifstream results(dir / "results.json");
  json out = rc == 0 ? json::parse(results, nullptr, false) : json();
  std::filesystem::remove_all(dir);
  return out;
}

TEST(UrlParser, AgreesWithTheRuntimeParser) {
  const auto table = cases();
  const json expected = oracle(table);
  ASSERT_TRUE(expected.is_array() && expected.size() == table.size()) << "node did not answer for every case";
  for (std::size_t i = 0; i < table.size(); ++i) {
    const auto& c = table[i];
    const auto& want = expected[i];
    SCOPED_TRACE("input " + json(c.input).dump() + (c.base ? " base " + *c.base : ""));
    std::optional<Url> base;
    if (c.base) {
      auto parsed_base = parse_url(*c.base);
      ASSERT_TRUE(parsed_base.ok());
      base = *parsed_base;
    }
    auto got = parse_url(c.input, base ? &*base : nullptr);
    ASSERT_EQ(got.ok(), want["ok"].get<bool>()) << (got.ok() ? "parsed as " + got->href() : got.error());
    if (!got.ok()) continue;
    std::string want_href = want["href"];
    for (const auto& [input, href] : kRuntimeDepartures)
      if (c.input == input) want_href = href;
    EXPECT_EQ(got->href(), want_href);
    EXPECT_EQ(got->host_text(), want["hostname"]);
    EXPECT_EQ(got->port ? std::to_string(*got->port) : "", want["port"]);
    EXPECT_EQ(got->username, want["username"]);
    EXPECT_EQ(got->password, want["password"]);
  }
}

}  // namespace
}  // namespace tv::webfetch
