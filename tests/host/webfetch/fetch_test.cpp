// The whole fetch path against HTTP servers on loopback addresses. Tests pass a policy that
// admits only 127.0.0.1, the address of their server; the real policy refuses it.
#include "webfetch/fetch.hpp"

#include <cstdlib>

#include <gtest/gtest.h>

#include "loopback_server.hpp"
#include "webfetch/fetch_client.hpp"
#include "webfetch/fetch_image.hpp"
#include "webfetch/url_encoding.hpp"

namespace tv::webfetch {
namespace {

using namespace std::chrono_literals;
using test::LoopbackServer;
using test::request_target;
using test::send_all;

// One byte for each part of the address: 7F is 127, then 0, 0 and 1.
const IpAddress kLoopback = IpAddress::v4(0x7F000001);

FetchOptions only_loopback(std::chrono::milliseconds limit = 30s) {
  return {[](const IpAddress& a) { return a == kLoopback; }, limit};
}

// The blank line that ends the head is added straight after extra_headers, so each header passed
// in must bring its own line ending.
std::string response(std::string_view status, std::string_view body, std::string_view extra_headers = "") {
  return "HTTP/1.1 " + std::string(status) + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n" + std::string(extra_headers) + "\r\n" + std::string(body);
}

// The location is written as it stands, so a test can send raw control or non-ASCII bytes in the
// header.
std::string redirect(std::string_view location, std::string_view status = "302 Found") {
  return response(status, "", "Location: " + std::string(location) + "\r\n");
}

// Redirects "...?to=LOCATION" (percent-decoded) to LOCATION; answers any other request
// with its target.
void redirect_to_query(int fd, const std::string& head) {
  const auto target = request_target(head);
  // The text after the marker is decoded once before it is sent: "/tab%09here" arrives with a real
  // tab, while "/caf%25C3%25A9" arrives still encoded as "/caf%C3%A9".
  const auto to = target.find("?to=");
  if (to == std::string::npos)
    send_all(fd, response("200 OK", target));
  else
    send_all(fd, redirect(percent_decode(target.substr(to + 4))));
}

// The name must be given in lower case, as only the head is lowered. The line break before it and
// the colon after it make the whole name match, so "cookie" does not find "set-cookie".
bool contains_header(const std::string& head, std::string name) {
  std::string lower_head = head;
  for (auto& c : lower_head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower_head.find("\r\n" + name + ":") != std::string::npos;
}

TEST(Fetch, AnswersTheBodyAndSendsOnlyTheFixedHeaders) {
  LoopbackServer server([](int fd, const std::string&) { send_all(fd, response("200 OK", "<title>hi</title>")); });
  // The fragment belongs to the client alone, so the request line checked below ends at "q=1".
  auto page = fetch_url(server.url("/page?q=1#part"), only_loopback());
  ASSERT_TRUE(page.ok()) << page.error();
  EXPECT_EQ(*page, "<title>hi</title>");

  const auto head = server.requests().at(0);
  EXPECT_TRUE(head.starts_with("GET /page?q=1 HTTP/1.1\r\n")) << head;
  EXPECT_NE(head.find("\r\nHost: 127.0.0.1:" + std::to_string(server.port()) + "\r\n"), std::string::npos) << head;
  EXPECT_NE(head.find("\r\nUser-Agent: Mozilla/5.0 (Windows NT 10.0; Win64; x64) Tindravel/0.2.1\r\n"),
            std::string::npos)
      << head;
  EXPECT_NE(head.find("\r\nAccept: */*\r\n"), std::string::npos) << head;
  // Without accept-encoding the server is not invited to compress the body. The other names would
  // tell it about earlier pages, credentials or a proxy.
  for (const char* absent : {"accept-encoding", "cookie", "referer", "authorization", "proxy-connection"})
    EXPECT_FALSE(contains_header(head, absent)) << absent << " in " << head;
}

TEST(Fetch, RequestsTheParsedUrlAsItSerialises) {
  LoopbackServer server([](int fd, const std::string&) { send_all(fd, response("200 OK", "")); });
  // Each pair is the text as written and the target sent. Encoded dots count as dot segments, so
  // "/%2e%2E/x/%2e" becomes "/x/". Path and query escape differently: braces are encoded only in
  // the path, while the quote in the query becomes %27.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/a/./b/../c", "/a/c"},
      {"/%2e%2E/x/%2e", "/x/"},
      {"/caf\xC3\xA9 ok", "/caf%C3%A9%20ok"},
      {"/a|b^c[d]{e}", "/a|b^c[d]%7Be%7D"},
      {"/q?x='y' z&`{}|", "/q?x=%27y%27%20z&`{}|"},
      {"\\back\\slash", "/back/slash"},
      {"?only", "/?only"},
  };
  for (const auto& [path, target] : cases) {
    // Joined to the origin as plain text, because two of the cases do not begin with a slash.
    auto page = fetch_url(server.origin() + path, only_loopback());
    ASSERT_TRUE(page.ok()) << path << ": " << page.error();
    EXPECT_EQ(request_target(server.requests().back()), target) << path;
  }
}

TEST(Fetch, TheRealPolicyRefusesLoopbackBeforeConnecting) {
  LoopbackServer server([](int fd, const std::string&) { send_all(fd, response("200 OK", "secret")); });
  // No options are passed here, so the default policy decides. An address in the URL is judged as
  // written, a name only after it has been resolved, and each has its own message.
  auto by_address = fetch_url(server.url("/"));
  EXPECT_EQ(by_address.error(), "URL targets a private or otherwise non-public address");
  auto by_name = fetch_url("http://localhost:" + std::to_string(server.port()) + "/");
  EXPECT_EQ(by_name.error(), "Host resolves to a private or otherwise non-public address");
  // Counts connections and not requests, which shows that the refusal came before the socket was
  // opened.
  EXPECT_EQ(server.connections(), 0);
}

// A clipped page's images come through the same vetting: a name that resolves to this machine
// is refused before any connection, and only an image of at most 5 MiB becomes a data address.
TEST(FetchImage, AnswersASmallImageAsADataAddressAndRefusesEverythingElse) {
  LoopbackServer server([](int fd, const std::string& head) {
    const auto target = request_target(head);
    // The body's length is given as 6 because it contains a zero byte, which would otherwise end
    // the string early.
    if (target == "/pixel.png")
      send_all(fd, response("200 OK", std::string("\x89PNG\0\xff", 6), "Content-Type: Image/PNG; charset=x\r\n"));
    else if (target == "/page.html")
      send_all(fd, response("200 OK", "<p>no</p>", "Content-Type: text/html\r\n"));
    else if (target == "/forged.png")
      send_all(fd, response("200 OK", "x", "Content-Type: image/png,<b>\r\n"));
    else if (target == "/large.png")
      send_all(fd, response("200 OK", std::string(kImageLimit + 1, 'x'), "Content-Type: image/png\r\n"));
    else
      send_all(fd, response("404 Not Found", ""));
  });
  auto pixel = fetch_image(server.url("/pixel.png"), only_loopback());
  ASSERT_TRUE(pixel.ok()) << pixel.error();
  // The type is lowered and loses its parameters. The six bytes 89 50 4E 47 00 FF encode to eight
  // characters without padding, and both the zero byte and the last byte survive.
  EXPECT_EQ(*pixel, "data:image/png;base64,iVBORwD/");
  EXPECT_EQ(fetch_image(server.url("/page.html"), only_loopback()).error(), "Not an image");
  // Beginning with "image/png" is not enough. The type is copied into the data address, where a
  // comma ends it, so the rest of this header would become content.
  EXPECT_EQ(fetch_image(server.url("/forged.png"), only_loopback()).error(), "Not an image");
  // The body is one byte over the limit: 5 * 1024 * 1024 + 1 = 5242881.
  EXPECT_EQ(fetch_image(server.url("/large.png"), only_loopback()).error(),
            "Response too large (5242881 bytes; limit is 5 MiB)");
  EXPECT_EQ(fetch_image(server.url("/missing.png"), only_loopback()).error(), "HTTP 404 Not Found");
  // The fetches above have already connected, so the count is kept and compared instead of being
  // expected to be zero.
  const auto connections = server.connections();
  auto by_name = fetch_image("https://localhost:" + std::to_string(server.port()) + "/pixel.png");
  EXPECT_EQ(by_name.error(), "Host resolves to a private or otherwise non-public address");
  EXPECT_EQ(server.connections(), connections);
}

TEST(Fetch, RefusesBadUrlsBeforeAnyRequest) {
  // No server is running in this test, so each error has to come from the URL itself. The address
  // in the credentials case is one the policy admits, which leaves the credentials as the only
  // reason to refuse it.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"example.com", "Invalid URL: relative URL without a base"},
      {"http://x:70000/", "Invalid URL: invalid port number"},
      {"ftp://example.com/", "Unsupported URL scheme: ftp"},
      {"mailto:a@example.com", "Unsupported URL scheme: mailto"},
      {"http://user:pw@127.0.0.1/", "URLs with embedded credentials are not allowed"},
  };
  for (const auto& [url, error] : cases) EXPECT_EQ(fetch_url(url, only_loopback()).error(), error) << url;
}

// "/hops/N" redirects to "/hops/N-1" until N is 0, which answers "arrived"; "/bare/N"
// likewise, but ends in a redirect without a Location.
void chain(int fd, const std::string& head) {
  const auto target = request_target(head);
  const bool bare = target.starts_with("/bare/");
  // The target must end in a number, since std::stoi throws on other text.
  const int n = std::stoi(target.substr(target.rfind('/') + 1));
  const std::string prefix = bare ? "/bare/" : "/hops/";
  // Odd counts answer 301 and even ones 307, so a single chain makes the client follow both kinds.
  if (n > 0)
    send_all(fd, redirect(prefix + std::to_string(n - 1), n % 2 ? "301 Moved Permanently" : "307 Temporary Redirect"));
  else if (bare)
    send_all(fd, response("308 Permanent Redirect", ""));
  else
    send_all(fd, response("200 OK", "arrived"));
}

TEST(Fetch, FollowsTenRedirectsAndRefusesTheEleventh) {
  LoopbackServer server(chain);
  // This takes eleven requests: ten redirects, from 10 down to 1, and then the page at 0.
  auto ten = fetch_url(server.url("/hops/10"), only_loopback());
  ASSERT_TRUE(ten.ok()) << ten.error();
  EXPECT_EQ(*ten, "arrived");
  EXPECT_EQ(fetch_url(server.url("/hops/11"), only_loopback()).error(), "Too many redirects (max 10)");
  // The count is checked before the Location is looked at.
  EXPECT_EQ(fetch_url(server.url("/bare/10"), only_loopback()).error(), "Too many redirects (max 10)");
  // Here the redirect without a Location comes after only three hops. The count still has room, so
  // the missing header is what gets reported.
  EXPECT_EQ(fetch_url(server.url("/bare/3"), only_loopback()).error(),
            "Redirect response is missing a Location header");
}

TEST(Fetch, JoinsRedirectTargetsOntoTheRedirectingUrl) {
  LoopbackServer server(redirect_to_query);
  const std::string origin = server.origin();
  // Each location is resolved against "/a/b?to=...": "next" replaces the last segment, "../up"
  // also leaves "/a", and "?other" replaces only the query. A raw tab is dropped from the URL,
  // whereas a raw space is encoded again.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/next", "/next"},
      {"next", "/a/next"},
      {"../up", "/up"},
      {"?other", "/a/b?other"},
      {"//127.0.0.1:" + std::to_string(server.port()) + "/scheme-relative", "/scheme-relative"},
      {origin + "/absolute", "/absolute"},
      {"/caf%25C3%25A9", "/caf%C3%A9"},
      {"/tab%09here", "/tabhere"},
      {"/sp%20ace", "/sp%20ace"},
  };
  for (const auto& [location, reached] : cases) {
    auto page = fetch_url(server.url("/a/b?to=" + location), only_loopback());
    ASSERT_TRUE(page.ok()) << location << ": " << page.error();
    EXPECT_EQ(*page, reached) << location;
  }
}

TEST(Fetch, VetsEveryRedirectTarget) {
  // Listens on a second loopback address that the test's policy does not admit, so reaching it
  // would mean that a redirect had escaped the check.
  LoopbackServer other([](int fd, const std::string&) { send_all(fd, response("200 OK", "other")); }, "127.0.0.2");
  LoopbackServer server(redirect_to_query);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {other.url("/"), "URL targets a private or otherwise non-public address"},
      {"http://0x7f000002:" + std::to_string(other.port()) + "/", "URL targets a private or otherwise non-public address"},
      {"file:///etc/passwd", "Unsupported URL scheme: file"},
      {"http://user@127.0.0.1:" + std::to_string(server.port()) + "/", "URLs with embedded credentials are not allowed"},
      {"http://[::1", "Invalid redirect target: invalid IPv6 address"},
      {"http://x:99999/", "Invalid redirect target: invalid port number"},
      {"http:///", "Invalid redirect target: empty host"},
      {"/caf%C3%A9", "Redirect Location header is not valid text"},
      {"/bell%07", "Redirect Location header is not valid text"},
  };
  for (const auto& [location, error] : cases)
    EXPECT_EQ(fetch_url(server.url("/go?to=" + location), only_loopback()).error(), error) << location;
  // A refusal that came only after connecting would give the same messages, but it would be
  // counted here.
  EXPECT_EQ(other.connections(), 0);
}

TEST(Fetch, CarriesNothingFromOneHopToTheNext) {
  // The first hop sets a cookie; the second must not send it.
  LoopbackServer cookie_server([](int fd, const std::string& head) {
    if (request_target(head) == "/first")
      send_all(fd, response("302 Found", "", "Location: /second\r\nSet-Cookie: session=1; Path=/\r\n"));
    else
      send_all(fd, response("200 OK", "second"));
  });
  auto page = fetch_url(cookie_server.url("/first"), only_loopback());
  ASSERT_TRUE(page.ok()) << page.error();
  const auto heads = cookie_server.requests();
  // Stops the test if the redirect was not followed, since heads[1] would then not exist.
  ASSERT_EQ(heads.size(), 2u);
  EXPECT_FALSE(contains_header(heads[1], "cookie")) << heads[1];
  EXPECT_FALSE(contains_header(heads[1], "referer")) << heads[1];
}

TEST(Fetch, AnswersNonSuccessStatusesWithTheStandardPhrase) {
  LoopbackServer server([](int fd, const std::string& head) {
    // The path is the status to answer with: "/404" gives "404". A 204 response may not have a
    // body, so it gets none.
    const auto code = request_target(head).substr(1);
    // The server's own phrase is never shown.
    send_all(fd, response(code + " Server Phrase", code == "204" ? "" : "body of " + code));
  });
  // 300 and 304 are in the 3xx range but are not followed as redirects; they end the fetch as
  // errors. 599 has no standard phrase and shows the fallback text.
  const std::vector<std::pair<std::string, std::string>> failures = {
      {"404", "HTTP 404 Not Found"},
      {"304", "HTTP 304 Not Modified"},
      {"300", "HTTP 300 Multiple Choices"},
      {"500", "HTTP 500 Internal Server Error"},
      {"599", "HTTP 599 <unknown status code>"},
  };
  for (const auto& [code, error] : failures) EXPECT_EQ(fetch_url(server.url("/" + code), only_loopback()).error(), error);
  // Success is the whole range from 200 to 299 and not just 200; an empty body is a result, not an
  // error.
  EXPECT_EQ(*fetch_url(server.url("/204"), only_loopback()), "");
  EXPECT_EQ(*fetch_url(server.url("/201"), only_loopback()), "body of 201");
  EXPECT_EQ(*fetch_url(server.url("/299"), only_loopback()), "body of 299");
}

// "/declared/N" sends N bytes with their length, "/chunked/N" in chunks without it,
// "/unframed/N" until the connection closes, "/claims/N" only declares N.
void sized(int fd, const std::string& head) {
  const auto target = request_target(head);
  // Takes the text between the two slashes: in "/declared/5" the last slash is at index 9, so 9 -
  // 1 = 8 characters are read from index 1.
  const auto kind = target.substr(1, target.rfind('/') - 1);
  const std::size_t n = std::stoul(target.substr(target.rfind('/') + 1));
  const std::string chunk(64 * 1024, 'x');
  if (kind == "declared") {
    send_all(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(n) + "\r\n\r\n");
    // The last piece is cut to what remains: 8388609 bytes go out as 128 pieces of 65536 and then
    // a single byte.
    for (std::size_t sent = 0; sent < n; sent += chunk.size()) send_all(fd, std::string_view(chunk).substr(0, n - sent));
  } else if (kind == "chunked") {
    send_all(fd, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
    for (std::size_t sent = 0; sent < n; sent += chunk.size()) {
      const auto part = std::string_view(chunk).substr(0, n - sent);
      char size[32];
      // Chunk sizes are written in hexadecimal, so a full piece of 65536 bytes is announced as
      // "10000".
      std::snprintf(size, sizeof size, "%zx\r\n", part.size());
      send_all(fd, size + std::string(part) + "\r\n");
    }
    // A chunk of size zero ends the body; without it the client would see a transfer that was cut
    // off.
    send_all(fd, "0\r\n\r\n");
  } else if (kind == "unframed") {
    send_all(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
    for (std::size_t sent = 0; sent < n; sent += chunk.size()) send_all(fd, std::string_view(chunk).substr(0, n - sent));
  } else {
    send_all(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(n) + "\r\n\r\n");
    // Holds the connection open without sending a body, so a client that tried to read one would
    // wait. A prompt refusal must therefore rest on the declared length.
    test::wait_for_close(fd);
  }
}

TEST(Fetch, LimitsTheBodyToEightMebibytes) {
  LoopbackServer server(sized);
  const std::size_t limit = 8 * 1024 * 1024;
  // A body of exactly 8388608 bytes is accepted in all three framings, so the limit itself is
  // still allowed.
  for (const char* kind : {"declared", "chunked", "unframed"}) {
    auto exact = fetch_url(server.url(std::string("/") + kind + "/" + std::to_string(limit)), only_loopback());
    ASSERT_TRUE(exact.ok()) << kind << ": " << exact.error();
    EXPECT_EQ(exact->size(), limit) << kind;
  }
  // One byte over. A declared length can be refused from the head, and so the message names the
  // size.
  EXPECT_EQ(fetch_url(server.url("/declared/8388609"), only_loopback()).error(),
            "Response too large (8388609 bytes; limit is 8 MiB)");
  EXPECT_EQ(fetch_url(server.url("/claims/9000000"), only_loopback()).error(),
            "Response too large (9000000 bytes; limit is 8 MiB)");
  // No length is announced here, so the excess shows only while the body is being read, and the
  // message cannot give a total.
  EXPECT_EQ(fetch_url(server.url("/chunked/8388609"), only_loopback()).error(), "Response exceeds the 8 MiB limit");
  EXPECT_EQ(fetch_url(server.url("/unframed/8388609"), only_loopback()).error(), "Response exceeds the 8 MiB limit");
}

// An image's body is held to 5 MiB while it arrives, not read up to the page limit first.
TEST(FetchImage, RefusesABodyOverFiveMebibytesBeforeReadingIt) {
  LoopbackServer server(sized);
  const auto options = only_loopback();
  // Exactly 5 MiB passes the size checks and fails only for its missing image type.
  EXPECT_EQ(fetch_image(server.url("/declared/5242880"), options).error(), "Not an image");
  // The server never sends this body: it is refused at the head.
  EXPECT_EQ(fetch_image(server.url("/claims/6000000"), options).error(),
            "Response too large (6000000 bytes; limit is 5 MiB)");
  // One byte more than 5 * 1024 * 1024, with no length declared: the image limit has to be applied
  // as the bytes arrive.
  for (const char* kind : {"chunked", "unframed"})
    EXPECT_EQ(fetch_image(server.url(std::string("/") + kind + "/5242881"), options).error(),
              "Response exceeds the 5 MiB limit")
        << kind;
}

TEST(Fetch, FailuresOfTheRequestAndOfTheBodyAreToldApart) {
  LoopbackServer server([](int fd, const std::string& head) {
    const auto target = request_target(head);
    // Accepts the request but never answers, so that only the time limit can end it.
    if (target == "/silent") {
      test::wait_for_close(fd);
    } else if (target == "/stalls") {
      send_all(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nfirst part");
      test::wait_for_close(fd);
    } else if (target == "/cut") {
      // Sends 10 of the 100 declared bytes and returns, so the body ends too early.
      send_all(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nfirst part");
    } else if (target == "/bad-chunks") {
      // "zz" is not a hexadecimal number, so the body fails at its first chunk size although the
      // head was valid.
      send_all(fd, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nnot a chunk\r\n");
    } else {
      send_all(fd, "this is not HTTP\r\n\r\n");
    }
  });
  // Short, because the silent and the stalled server both hold the client until this limit runs
  // out.
  const auto options = only_loopback(500ms);
  // Until a valid head has arrived, a failure belongs to the request and the message names the
  // URL.
  for (const char* path : {"/silent", "/garbage"})
    EXPECT_EQ(fetch_url(server.url(path), options).error(),
              "Failed to fetch URL: error sending request for url (" + server.url(path) + ")");
  // The head was valid in these cases, so a timeout, an early end and bad framing all count as
  // failures of the body, and the URL is left out.
  for (const char* path : {"/stalls", "/cut", "/bad-chunks"})
    EXPECT_EQ(fetch_url(server.url(path), options).error(), "Failed to read response: error decoding response body")
        << path;

  // Nothing listens on a closed port.
  const std::string closed = [] {
    // The server lives only inside this lambda. Its address is taken while it runs, and the port
    // is closed by the time the URL is used.
    LoopbackServer gone([](int, const std::string&) {});
    return gone.url("/");
  }();
  EXPECT_EQ(fetch_url(closed, options).error(), "Failed to fetch URL: error sending request for url (" + closed + ")");
}

// Each hop below answers well within its own limit; only the limit of the whole fetch stops
// a server that keeps the fetch going, by redirects or by a slow body.
TEST(Fetch, TheTimeLimitCoversTheWholeFetchWithItsRedirects) {
  LoopbackServer server([](int fd, const std::string& head) {
    const auto target = request_target(head);
    if (target.starts_with("/hops/")) {
      // "/hops/N" answers after a pause with a redirect to "/hops/N-1"; "/hops/0" with a page.
      const int left = std::stoi(target.substr(6));
      // Ten answers, from 9 down to 0, need at least 10 * 300 ms = 3 s, well beyond the limit of 1
      // s set below.
      test::wait_for_close(fd, 300ms);
      send_all(fd, left == 0 ? response("200 OK", "end") : redirect("/hops/" + std::to_string(left - 1)));
    } else {
      // A byte every 100 ms until the declared 100 have gone or the client left.
      send_all(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n");
      // MSG_NOSIGNAL turns a write to a closed connection into an error; without it the signal
      // could end the whole test program. The full body would take about 10 s.
      for (int i = 0; i < 100 && ::send(fd, "x", 1, MSG_NOSIGNAL) == 1; ++i) test::wait_for_close(fd, 100ms);
    }
  });
  auto options = only_loopback();
  options.time_limit = 1s;
  EXPECT_TRUE(fetch_url(server.url("/hops/9"), options).error().starts_with("Failed to fetch URL: "));
  // Fewer than ten requests shows that the chain was stopped on the way and did not fail at its
  // end.
  EXPECT_LT(server.requests().size(), 10u);
  EXPECT_EQ(fetch_url(server.url("/trickle"), options).error(), "Failed to read response: error decoding response body");

  const auto requests = server.requests().size();
  // With no time at all the fetch stops before it sends anything. It has a message of its own, and
  // the request count stays the same.
  options.time_limit = 0ms;
  EXPECT_EQ(fetch_url(server.url("/hops/0"), options).error(),
            "Failed to fetch URL: time limit reached (" + server.url("/hops/0") + ")");
  EXPECT_EQ(server.requests().size(), requests);
}

TEST(Fetch, DecodesTheBodyAsUtf8WhateverItDeclares) {
  // The byte E9 is a letter in the declared charset but is invalid alone in UTF-8, so it becomes
  // U+FFFD, which takes three bytes. That is why 10 bytes grow to 12 in the last case. A leading
  // byte order mark is kept.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"caf\xE9s", "caf\xEF\xBF\xBDs"},
      {"\xEF\xBB\xBFwith mark", "\xEF\xBB\xBFwith mark"},
      {std::string("\x89PNG\r\n\x1A\n\0\0", 10), std::string("\xEF\xBF\xBDPNG\r\n\x1A\n\0\0", 12)},
  };
  for (const auto& [sent, text] : cases) {
    LoopbackServer server([&sent = sent](int fd, const std::string&) {
      send_all(fd, response("200 OK", sent, "Content-Type: text/html; charset=iso-8859-1\r\n"));
    });
    auto page = fetch_url(server.url("/"), only_loopback());
    ASSERT_TRUE(page.ok()) << page.error();
    EXPECT_EQ(*page, text);
  }
}

TEST(Fetch, IgnoresProxyEnvironmentVariables) {
  LoopbackServer server([](int fd, const std::string&) { send_all(fd, response("200 OK", "direct")); });
  // Nothing in this test serves port 9, so a client that obeyed one of these variables would not
  // get the "direct" answer.
  const char* names[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "ALL_PROXY", "all_proxy"};
  for (const char* name : names) ::setenv(name, "http://127.0.0.1:9/", 1);
  auto page = fetch_url(server.url("/p"), only_loopback());
  // Cleared before the assertions, because a failed ASSERT returns at once and the variables would
  // stay set for later tests in the same process.
  for (const char* name : names) ::unsetenv(name);
  ASSERT_TRUE(page.ok()) << page.error();
  // A request meant for a proxy would carry the full URL in this line; the bare path shows a
  // direct one.
  EXPECT_TRUE(server.requests().at(0).starts_with("GET /p HTTP/1.1\r\n"));
}

TEST(FetchClient, ConnectsOnlyToThePinnedAddresses) {
  LoopbackServer pinned([](int fd, const std::string&) { send_all(fd, response("200 OK", "pinned")); }, "127.0.0.2");
  // The client is given its addresses directly and no policy is consulted, so the pin alone
  // decides where it connects.
  const SocketAddress pinned_address{IpAddress::v4(0x7F000002), pinned.port()};

  // A name goes to the address it is pinned to, with its own Host header.
  const std::string url = "http://pinned.localhost:" + std::to_string(pinned.port()) + "/x";
  auto client = build_fetch_client("pinned.localhost", {pinned_address}, 5s, kBodyLimit);
  ASSERT_TRUE(client.ok()) << client.error();
  auto answer = client->get(*parse_url(url));
  ASSERT_TRUE(answer.ok()) << answer.error();
  EXPECT_EQ(answer->body, "pinned");
  EXPECT_NE(pinned.requests().at(0).find("\r\nHost: pinned.localhost:" + std::to_string(pinned.port()) + "\r\n"),
            std::string::npos);

  // An international name is sent in its ASCII form.
  const auto idn = *parse_url("http://B\xC3\xBC" "cher.localhost:" + std::to_string(pinned.port()) + "/");
  // The host comes from the parsed URL, so the pinned name and the name being requested have the
  // same form.
  auto idn_client = build_fetch_client(idn.host_text(), {pinned_address}, 5s, kBodyLimit);
  ASSERT_TRUE(idn_client.ok()) << idn_client.error();
  ASSERT_TRUE(idn_client->get(idn).ok());
  EXPECT_NE(pinned.requests().at(1).find("\r\nHost: xn--bcher-kva.localhost:" + std::to_string(pinned.port()) + "\r\n"),
            std::string::npos)
      << pinned.requests().at(1);

  // An address that was not vetted is never connected to.
  LoopbackServer unvetted([](int fd, const std::string&) { send_all(fd, response("200 OK", "unvetted")); });
  auto guarded = build_fetch_client(unvetted.origin().substr(7), {pinned_address}, 5s, kBodyLimit);
  ASSERT_TRUE(guarded.ok()) << guarded.error();
  // This URL holds the address itself, so there is no name to look up, and the client still must
  // not connect past its pin.
  auto refused = guarded->get(*parse_url(unvetted.url("/")));
  EXPECT_EQ(refused.error(), "Failed to fetch URL: error sending request for url (" + unvetted.url("/") + ")");
  // The unvetted server is running and would have answered, so a count of zero shows that the
  // client kept away from it.
  EXPECT_EQ(unvetted.connections(), 0);
}

TEST(Fetch, FormatsTheDeclaredLengthRefusal) {
  EXPECT_EQ(fmt_response_too_large(9000000), "Response too large (9000000 bytes; limit is 8 MiB)");
  // The largest 64-bit length must be printed as an unsigned number and neither wrap nor turn
  // negative.
  EXPECT_EQ(fmt_response_too_large(UINT64_MAX), "Response too large (18446744073709551615 bytes; limit is 8 MiB)");
}

}  // namespace
}  // namespace tv::webfetch
