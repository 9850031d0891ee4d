/*
 * Checks how the API server starts, reports its state and stops, and what clients and the app see
 * at each step. The running state belongs to the process and not to an app, since api_status()
 * takes no argument, so a test that starts a server has to stop it before the next one runs. The
 * map of pending requests lives in the app's state instead and outlasts a failed start. Most tests
 * pass port 0 to get a free port and read the real one from the reply.
 */
#include <netinet/in.h>
#include <sys/socket.h>

#include "api_fixture.hpp"
#include "net/server.hpp"

namespace tv::api {
namespace {

TEST(ApiLifecycle, StartStopStatusAndEvents) {
  auto app = std::make_shared<test::TestApp>();
  // While nothing runs, the status still gives a port, the default 18425.
  EXPECT_EQ(api_status(), json::parse(R"({"port":18425,"running":false})"));
  EXPECT_EQ(stop_api_server(app).error(), "API server not running");
  EXPECT_FALSE(app->state().get<PendingRequests>());

  auto started = start_api_server(0, app);
  ASSERT_TRUE(started.ok()) << started.error();
  // The address has a colon after http as well, so the last one is searched for.
  int port = std::stoi(started->substr(started->rfind(':') + 1));
  EXPECT_GT(port, 0);
  EXPECT_EQ(*started, "API server running on http://127.0.0.1:" + std::to_string(port));
  ASSERT_EQ(app->events().size(), 1u);
  EXPECT_EQ(app->events()[0].name, "api-server-status");
  EXPECT_EQ(app->events()[0].payload.dump(), R"({"port":)" + std::to_string(port) + R"(,"running":true})");
  EXPECT_TRUE(app->state().get<PendingRequests>());
  EXPECT_EQ(api_status(), (json{{"port", port}, {"running", true}}));

  // A second start, on any port, leaves the running server alone.
  EXPECT_EQ(start_api_server(std::nullopt, app).error(), "API server already running");
  EXPECT_EQ(app->events().size(), 1u);
  EXPECT_EQ(test::curl({"http://127.0.0.1:" + std::to_string(port) + "/api/health"}).status, 200);

  EXPECT_EQ(*stop_api_server(app), "API server stopped");
  ASSERT_EQ(app->events().size(), 2u);
  // The stop event leaves out the port, unlike api_status() in the same state.
  EXPECT_EQ(app->events()[1].payload.dump(), R"({"running":false})");
  EXPECT_EQ(api_status(), json::parse(R"({"port":18425,"running":false})"));
  EXPECT_FALSE(test::RawClient(port).connected());
  EXPECT_EQ(stop_api_server(app).error(), "API server not running");
  EXPECT_EQ(app->events().size(), 2u);
}

TEST(ApiLifecycle, ListensOnIpv4LoopbackOnly) {
  auto app = std::make_shared<test::TestApp>();
  auto started = start_api_server(0, app);
  ASSERT_TRUE(started.ok());
  int port = std::stoi(started->substr(started->rfind(':') + 1));
  int fd = ::socket(AF_INET6, SOCK_STREAM, 0);
  sockaddr_in6 addr{};
  addr.sin6_family = AF_INET6;
  addr.sin6_port = htons(static_cast<uint16_t>(port));
  addr.sin6_addr = in6addr_loopback;
  EXPECT_NE(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ::close(fd);
  stop_api_server(app);
}

TEST(ApiLifecycle, BindFailureLeavesItStopped) {
  auto app = std::make_shared<test::TestApp>();
  // Another listener takes a free port first, so the start below is sure to collide with it.
  auto other = net::Server::bind("127.0.0.1", 0);
  ASSERT_TRUE(other.ok());
  const auto port = (*other)->port();
  auto started = start_api_server(port, app);
  EXPECT_EQ(started.error(),
            "Failed to bind port " + std::to_string(port) + ": Address already in use (os error 98)");
  EXPECT_EQ(api_status()["running"], false);
  EXPECT_TRUE(app->events().empty());
  // The map made by the failed start is kept for the next one.
  auto map = app->state().get<PendingRequests>();
  ASSERT_TRUE(map);
  (*other)->stop();
  ASSERT_TRUE(start_api_server(port, app).ok());
  EXPECT_EQ(app->state().get<PendingRequests>(), map);
  stop_api_server(app);
}

TEST(ApiLifecycle, AutostartReportsFailureOnStandardError) {
  auto app = std::make_shared<test::TestApp>();
  // Hold the default port (when someone else holds it, it is just as taken).
  auto holder = net::Server::bind("127.0.0.1", 18425);
  testing::internal::CaptureStderr();
  autostart_api_server(app);
  std::string err = testing::internal::GetCapturedStderr();
  // A search from the end limited to position 0 tests for a prefix. The system's reason after it
  // is left open.
  EXPECT_EQ(err.rfind("Failed to start API server: Failed to bind port 18425: ", 0), 0u) << err;
  EXPECT_EQ(err.back(), '\n');
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
  EXPECT_EQ(api_status()["running"], false);
}

TEST(ApiLifecycle, TokenIsStableAcrossRestarts) {
  auto app = std::make_shared<test::TestApp>();
  auto first = api_token();
  ASSERT_TRUE(first.ok());
  ASSERT_TRUE(start_api_server(0, app).ok());
  stop_api_server(app);
  ASSERT_TRUE(start_api_server(0, app).ok());
  EXPECT_EQ(*api_token(), *first);
  EXPECT_TRUE(token_matches(*first));
  // Dropping the first character and adding one at the end keeps the length, so the token is
  // refused for its content.
  EXPECT_FALSE(token_matches(first->substr(1) + "0"));
  stop_api_server(app);
}

TEST_F(ApiTest, ManyConnectionsAtOnceDoNotStopTheServer) {
  // Thousands of clients that connect and say nothing; the server keeps answering others.
  std::vector<std::unique_ptr<test::RawClient>> idle;
  for (int i = 0; i < 5000; ++i) {
    auto c = std::make_unique<test::RawClient>(port);
    // The system may run out of descriptors or ports before 5000, so the loop settles for what it
    // got, as long as that is at least 1000.
    if (!c->connected()) break;
    idle.push_back(std::move(c));
  }
  EXPECT_GE(idle.size(), 1000u);
  auto r = call({"/api/health"}, false);
  EXPECT_EQ(r.status, 200);
  // The newest silent connection must still be served when it finally sends a request.
  ASSERT_TRUE(idle.back()->send("GET /api/health HTTP/1.1\r\nhost: x\r\n\r\n"));
  EXPECT_NE(idle.back()->read(30s, "running").find("running"), std::string::npos);
}

}  // namespace
}  // namespace tv::api
