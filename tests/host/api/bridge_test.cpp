/*
 * Sends HTTP requests through a running server to a fake page and checks that each answer returns
 * to the client that asked. A request is announced to the page as an "api-request" event carrying
 * a request id, and the page's api_respond with that id completes the wait. The map of pending
 * requests links the two sides, so most tests end by checking that it is empty after an answer, a
 * timeout, a failed emit or a client that left. The last test stops the server while a request is
 * still waiting.
 */
#include <cstdio>
#include <fstream>
#include <regex>
#include <set>

#include "api_fixture.hpp"

namespace tv::api {
namespace {

// The parameter selects HTTP/2 for curl. The TEST_F cases of this class run without a parameter
// and must not call GetParam().
class Bridge : public ApiTest, public ::testing::WithParamInterface<bool> {};

TEST_P(Bridge, PageAnswersReachTheClient) {
  const bool h2 = GetParam();
  // The three branches cover a null answer, an error object and an object with unsorted keys. The
  // expected bodies show that the first two pass through as data and that the keys of the third
  // come back sorted.
  page([](const test::Event& e) -> json {
    if (e.payload["action"] == "getContent") return nullptr;
    if (e.payload["action"] == "createNote") return {{"error", "No workspace open"}};
    return json::parse(R"({"ok":true,"activeTabId":"x","nested":{"b":1,"a":[3,1]}})");
  });
  struct Case {
    std::vector<std::string> args;
    std::string action;
    int status;
    std::string body;
  };
  // Bodies this big do not fit on a command line: curl reads it from a file.
  const std::string big = testing::TempDir() + "api-big-body-" + std::to_string(::getpid());
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // curl opens it.
  std::ofstream(big) << std::string(3 * 1024 * 1024, 'x');
  const std::vector<Case> cases = {
      {{"/api/state"}, "getState", 200, R"({"ok":true,"data":{"activeTabId":"x","nested":{"a":[3,1],"b":1},"ok":true}})"},
      {{"/api/content"}, "getContent", 200, R"({"ok":true,"data":null})"},
      // A failed action still answers 200/201 with the page's error object as data.
      {{"-X", "POST", "/api/notes"}, "createNote", 201, R"({"ok":true,"data":{"error":"No workspace open"}})"},
      // Plain routes ignore any body, however large.
      {{"-X", "POST", "--data-binary", "@" + big, "/api/save"}, "saveActive", 200,
       R"({"ok":true,"data":{"activeTabId":"x","nested":{"a":[3,1],"b":1},"ok":true}})"},
  };
  for (const auto& c : cases) {
    auto r = call(c.args, true, h2);
    SCOPED_TRACE(c.action);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.body, c.body);
    EXPECT_EQ(r.header("content-type"), "application/json");
    // The calls run one after another, so the last event belongs to the call just made.
    auto sent = events("api-request").back().payload;
    EXPECT_EQ(sent["action"], c.action);
    EXPECT_EQ(sent["params"], json::object());
    // The id is api- and two lower-case hex numbers without leading zeros. The first can't be
    // zero; the second may be 0.
    EXPECT_TRUE(std::regex_match(sent["request_id"].get<std::string>(), std::regex("api-[1-9a-f][0-9a-f]*-(0|[1-9a-f][0-9a-f]*)")))
        << sent["request_id"];
  }
  EXPECT_EQ(pending()->size(), 0u);
  std::remove(big.c_str());
}

TEST_P(Bridge, HeadForwardsLikeGet) {
  page([](const test::Event&) -> json { return {{"ok", true}}; });
  auto r = call({"-I", "/api/state"}, true, GetParam());
  EXPECT_EQ(r.status, 200);
  // HEAD announces the length that GET would send, here 30 bytes, but carries no body.
  EXPECT_EQ(r.header("content-length"), std::to_string(std::string(R"({"ok":true,"data":{"ok":true}})").size()));
  EXPECT_EQ(r.body, "");
  EXPECT_EQ(events("api-request").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Http, Bridge, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "h2" : "h1"; });

TEST_F(Bridge, SilentPageTimesOutAndLeavesNothing) {
  // The fixture has already started a server, and a second start is refused while one runs, so it
  // is stopped before the shorter wait is set.
  stop_api_server(app);
  start(300ms);
  auto r = call({"/api/tree"});
  EXPECT_EQ(r.status, 500);
  EXPECT_EQ(r.body, R"({"ok":false,"error":"Timeout waiting for frontend"})");
  EXPECT_EQ(pending()->size(), 0u);
  // A late answer is dropped quietly.
  api_respond(*pending(), events("api-request").back().payload["request_id"], {{"ok", true}});
  EXPECT_EQ(pending()->size(), 0u);
}

TEST_F(Bridge, ClientThatLeavesLeavesNothingBehind) {
  stop_api_server(app);
  start(300ms);
  {
    test::RawClient client(port);
    ASSERT_TRUE(client.send("GET /api/state HTTP/1.1\r\nhost: x\r\nx-api-token: " + token() + "\r\n\r\n"));
    while (events("api-request").empty()) std::this_thread::sleep_for(5ms);
  }
  // The entry goes away some time after the client does, so this polls with a generous limit.
  for (auto end = std::chrono::steady_clock::now() + 20s; pending()->size() != 0 && std::chrono::steady_clock::now() < end;)
    std::this_thread::sleep_for(10ms);
  EXPECT_EQ(pending()->size(), 0u);
  EXPECT_EQ(call({"/api/health"}, false).status, 200);
}

TEST_F(Bridge, FailedEmitAnswers500) {
  app->emit_failure = "no window";
  auto r = call({"/api/state"});
  EXPECT_EQ(r.status, 500);
  EXPECT_EQ(r.body, R"({"ok":false,"error":"Failed to emit: no window"})");
  EXPECT_EQ(pending()->size(), 0u);
}

TEST_F(Bridge, SimultaneousRequestsGetTheirOwnAnswers) {
  // Each answer names its own request; the first request is answered last.
  std::atomic<int> seen{0};
  page(
      [&](const test::Event& e) -> json {
        return {{"for", e.payload["request_id"]}, {"action", e.payload["action"]}};
      },
      0ms);
  auto base_page = app->on_event;
  // Wraps the page's handler to delay whole events: the first to arrive waits 600 ms, the others
  // 50 ms, so answers come back out of order.
  app->on_event = [&, base_page](const test::Event& e) {
    int n = ++seen;
    // Captures by copy because the detached thread runs on after this handler has returned.
    std::thread([=] {
      std::this_thread::sleep_for(n == 1 ? 600ms : 50ms);
      base_page(e);
    }).detach();
  };
  std::vector<test::HttpReply> replies(6);
  std::vector<std::thread> clients;
  // Requests 0 and 3 use HTTP/2 and odd ones ask for the tree. Each thread writes only its own
  // element, so replies needs no lock.
  for (int i = 0; i < 6; ++i)
    clients.emplace_back([&, i] { replies[i] = call({i % 2 ? "/api/tree" : "/api/state"}, true, i % 3 == 0); });
  for (auto& t : clients) t.join();
  std::set<std::string> ids;
  for (int i = 0; i < 6; ++i) {
    ASSERT_EQ(replies[i].status, 200) << replies[i].body;
    auto data = json::parse(replies[i].body)["data"];
    EXPECT_EQ(data["action"], i % 2 ? "getTree" : "getState");
    ids.insert(data["for"].get<std::string>());
  }
  EXPECT_EQ(ids.size(), 6u);
  EXPECT_EQ(pending()->size(), 0u);
}

TEST(PendingRequestsIds, SameInstantGetsDistinctIds) {
  PendingRequests pending;
  std::set<std::string> ids;
  for (int i = 0; i < 1000; ++i) ids.insert(pending.insert(std::make_shared<ReplySlot>()));
  EXPECT_EQ(ids.size(), 1000u);
  EXPECT_EQ(pending.size(), 1000u);
  // Answering an unknown or already answered id changes nothing.
  api_respond(pending, "api-0-0", 1);
  api_respond(pending, *ids.begin(), 1);
  api_respond(pending, *ids.begin(), 2);
  // Of the three answers only the first one for a known id removes an entry: 1000 - 1 = 999.
  EXPECT_EQ(pending.size(), 999u);
}

TEST_F(Bridge, StopDuringWaitStillAnswersAndRestartWorks) {
  page([](const test::Event&) -> json { return {{"ok", true}}; }, 700ms);
  test::HttpReply during;
  std::thread client([&] { during = call({"/api/state"}); });
  while (events("api-request").empty()) std::this_thread::sleep_for(10ms);
  ASSERT_EQ(*stop_api_server(app), "API server stopped");
  // The port takes no new clients once the stop has returned, yet the request already waiting
  // still gets its answer.
  EXPECT_FALSE(test::RawClient(port).connected());
  // The client thread writes during, so it is read only after the join.
  client.join();
  EXPECT_EQ(during.status, 200);
  EXPECT_EQ(during.body, R"({"ok":true,"data":{"ok":true}})");

  // A new server on the same port uses the same pending map: answers still arrive.
  auto again = start_api_server(static_cast<std::uint16_t>(port), app);
  ASSERT_TRUE(again.ok()) << again.error();
  page([](const test::Event&) -> json { return {{"again", true}}; });
  auto r = call({"/api/state"});
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, R"({"ok":true,"data":{"again":true}})");
}

}  // namespace
}  // namespace tv::api
