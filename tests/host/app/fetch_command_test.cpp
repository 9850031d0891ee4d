// The fetch_url command as the page calls it: argument checks, and the real address
// policy, which refuses the loopback server it is pointed at.
#include <gtest/gtest.h>

#include "app/commands.hpp"
#include "common/test_app.hpp"
#include "webfetch/loopback_server.hpp"

namespace tv::app {
namespace {

using nlohmann::json;

// Each case goes through the dispatcher to a final reply, so the exact error text the page would
// see is compared, not just the fact of a failure.
TEST(FetchCommand, ChecksItsArgumentAndUsesTheRealPolicy) {
  // This server answers any request with a valid 200, so a fetch that got past the address policy
  // would succeed and show up as a wrong outcome.
  webfetch::test::LoopbackServer server(
      [](int fd, const std::string&) { webfetch::test::send_all(fd, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"); });
  Dispatcher d;
  add_fetch_commands(d);
  const std::vector<std::pair<json, std::string>> cases = {
      {json::object(), "invalid args `url` for command `fetch_url`: command fetch_url missing required key url"},
      {json{{"url", 5}}, "invalid args `url` for command `fetch_url`: invalid type: integer `5`, expected a string"},
      {json{{"url", "example.com"}}, "Invalid URL: relative URL without a base"},
      {json{{"url", server.url("/")}}, "URL targets a private or otherwise non-public address"},
      {json{{"url", "http://localhost:" + std::to_string(server.port()) + "/"}},
       "Host resolves to a private or otherwise non-public address"},
  };
  auto app = std::make_shared<test::TestApp>();
  for (const auto& [args, error] : cases) {
    auto reply = std::make_shared<test::TestReply>();
    ASSERT_TRUE(d.dispatch(test::make_call(app, "fetch_url", args, reply)));
    ASSERT_TRUE(reply->wait()) << args.dump();
    // A reply without an error becomes "<resolved>", which matches no expected text, so a fetch
    // that succeeds by mistake fails here with a readable message.
    EXPECT_EQ(reply->error().value_or("<resolved>"), error) << args.dump();
  }
  // An error reply alone would not prove that nothing was sent; zero connections shows the refusal
  // came before connecting.
  EXPECT_EQ(server.connections(), 0);
}

}  // namespace
}  // namespace tv::app
