/*
 * Runs the collaboration relay on a local port and drives it from outside, with WebSocket clients
 * for room traffic and curl for refusals and plain HTTP routes. A client joins the room named by
 * the path, and its binary frames come back to every member, itself included. The tests use that
 * echo as a signal: having read it, a client knows that it is in the room and that the frame was
 * handled. Silence is checked without waiting, by sending a marker and requiring it to be the next
 * frame read.
 */
#include "collab/relay.hpp"

#include "collab/rooms.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "collab/ws_client.hpp"
#include "common/http_client.hpp"

namespace tv::collab {
namespace {

using namespace std::chrono_literals;
using test::curl;
using test::WsClient;

class RelayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Port 0 lets the system choose a free port, so runs do not collide; the real number is read
    // back from the server.
    auto started = start_relay("127.0.0.1", 0);
    ASSERT_TRUE(started) << started.error();
    server_ = *started;
    port_ = server_->port();
  }
  void TearDown() override { server_->stop(); }

  // A handshake that fails is recorded with its status, but the client is returned all the same.
  // The receive buffer size matters only to the slow-member test.
  std::unique_ptr<WsClient> join(const std::string& room, std::optional<std::string> origin = std::nullopt,
                                 int rcvbuf = 0) {
    auto c = std::make_unique<WsClient>(port_, "/" + room, std::move(origin), rcvbuf);
    EXPECT_TRUE(c->ok()) << room << " status " << c->status();
    return c;
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  std::shared_ptr<net::Server> server_;
  int port_ = 0;
};

TEST_F(RelayTest, EveryMemberGetsEveryBinaryFrameInOneOrderSenderIncluded) {
  auto a = join("ABC123");
  auto b = join("ABC123");
  auto other = join("OTHER1");
  // The length is given because the text contains a zero byte; without it the string would end
  // after "one" and lose the last two bytes.
  const std::string one("one\0\xff", 5);
  ASSERT_TRUE(a->send(one));
  ASSERT_TRUE(b->send("two"));
  ASSERT_TRUE(a->send(""));  // empty frames are relayed too
  std::vector<std::vector<std::string>> seen;
  for (auto* c : {a.get(), b.get()}) {
    std::vector<std::string> frames;
    for (int i = 0; i < 3; ++i) frames.push_back(c->read().value_or("<none>"));
    seen.push_back(frames);
  }
  // One order for every member, which keeps each sender's own order.
  EXPECT_EQ(seen[0], seen[1]);
  // Gives 3, the size of the list, for a frame that was not received, so a result below 3 proves
  // it arrived. Where "two" falls between A's frames is left open, since it comes from another
  // connection.
  auto pos = [&](const std::string& f) { return std::find(seen[0].begin(), seen[0].end(), f) - seen[0].begin(); };
  EXPECT_LT(pos(one), pos(""));
  EXPECT_LT(pos("two"), 3);
  // Another room hears nothing: its own marker is the first frame it gets.
  ASSERT_TRUE(other->send("mark"));
  EXPECT_EQ(other->read(), "mark");
}

TEST_F(RelayTest, TextIsIgnoredAndPingsAnswered) {
  auto a = join("ROOM");
  auto b = join("ROOM");
  // The false argument sends this as a text frame. B reads "bin" first, so the text was dropped
  // without ending A's connection.
  ASSERT_TRUE(a->send("hello", false));
  ASSERT_TRUE(a->ping("p"));
  ASSERT_TRUE(a->send("bin"));
  EXPECT_EQ(b->read(), "bin");
  EXPECT_EQ(a->read(), "bin");  // still connected; the pong was consumed by the client layer
}

TEST_F(RelayTest, FramesUpToTwoMebibytesPassLargerOnesEndOnlyTheSender) {
  auto a = join("BIG");
  auto b = join("BIG");
  // Exactly the largest size allowed; one byte more, sent below, is over the limit.
  const std::string limit(kMaxFrame, 'x');
  ASSERT_TRUE(a->send(limit));
  EXPECT_EQ(b->read()->size(), kMaxFrame);
  EXPECT_EQ(a->read()->size(), kMaxFrame);
  // The result is not checked, because the relay may end the connection while the frame is still
  // being written.
  a->send(limit + "y");
  EXPECT_FALSE(a->read()) << "the sender's connection ends";
  // The oversized frame is not relayed: B's own next frame is the first it gets.
  ASSERT_TRUE(b->send("still here"));
  EXPECT_EQ(b->read(), "still here");
}

TEST_F(RelayTest, ANewcomerGetsOnlyLaterFramesAndRoomIdsAreDecoded) {
  auto a = join("ABC");
  ASSERT_TRUE(a->send("before"));
  EXPECT_EQ(a->read(), "before");
  // %42 is the letter B, so this joins the same room "ABC". The newcomer's first frame is "after",
  // which shows that "before" was not kept for it.
  auto b = join("A%42C");
  ASSERT_TRUE(a->send("after"));
  EXPECT_EQ(b->read(), "after");
  auto lower = join("abc");
  ASSERT_TRUE(lower->send("lower"));
  EXPECT_EQ(lower->read(), "lower");
  // A's queue holds "after" and then "mark". The frame "lower" was echoed before "mark" was sent,
  // so it would have shown up between them had the two rooms been one.
  EXPECT_EQ(a->read(), "after");
  ASSERT_TRUE(a->send("mark"));
  EXPECT_EQ(a->read(), "mark") << "\"abc\" is another room";
}

TEST_F(RelayTest, OriginRule) {
  // A client that sends no Origin header is let in, as are the four listed origins.
  for (std::optional<std::string> origin : {std::optional<std::string>(), std::optional<std::string>("http://localhost:1423"),
                                            std::optional<std::string>("tindravel://localhost"),
                                            std::optional<std::string>("http://tindravel.localhost"),
                                            std::optional<std::string>("https://tindravel.localhost")}) {
    WsClient c(port_, "/ORIGIN", origin);
    EXPECT_TRUE(c.ok()) << origin.value_or("<none>");
  }
  // "Origin;" is how curl sends the header with an empty value.
  for (const char* origin : {"Origin: http://localhost:1423/", "Origin: HTTP://localhost:1423",
                             "Origin: http://localhost:1424", "Origin;", "Origin: http://localhost:1423\xc3\xa9",
                             "Origin: https://example.com"}) {
    auto r = curl({"--http1.1", "-H", "Connection: Upgrade", "-H", "Upgrade: websocket", "-H",
                   "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==", "-H", "Sec-WebSocket-Version: 13", "-H", origin,
                   url("/ORIGIN")});
    EXPECT_EQ(r.status, 403) << origin;
    EXPECT_EQ(r.body, "Origin not allowed") << origin;
  }
}

TEST_F(RelayTest, HandshakeRefusalsInOrder) {
  // Leaves out the version header on purpose, so each case can add a right or a wrong one.
  const std::vector<std::string> upgrade = {"-H", "Connection: Upgrade", "-H", "Upgrade: websocket", "-H",
                                            "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ=="};
  auto with = [&](std::vector<std::string> extra, const std::string& path) {
    std::vector<std::string> args = {"--http1.1"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(url(path));
    return curl(args);
  };
  struct Case {
    std::vector<std::string> args;
    std::string path;
    int status;
    std::string body;
  };
  auto plus = [&](std::vector<std::string> more) {
    auto v = upgrade;
    v.insert(v.end(), more.begin(), more.end());
    return v;
  };
  // Each row mends what the one before it was refused for, which reveals the order of the checks.
  // A wrong version together with a foreign origin reports the version, so the origin is looked at
  // later. Header words are matched without regard to case and within a comma-separated list.
  const std::vector<Case> cases = {
      {{}, "/ROOM", 400, "Connection header did not include 'upgrade'"},
      {{"-H", "Connection: keep-alive, Upgrade"}, "/ROOM", 400, "`Upgrade` header did not include 'websocket'"},
      {{"-H", "Connection: Upgrade", "-H", "Upgrade: WebSocket"}, "/ROOM", 400, "`Sec-WebSocket-Key` header missing"},
      {plus({"-H", "Sec-WebSocket-Version: 8"}), "/ROOM", 400, "`Sec-WebSocket-Version` header did not include '13'"},
      {plus({"-H", "Sec-WebSocket-Version: 8", "-H", "Origin: https://evil.example"}), "/ROOM", 400,
       "`Sec-WebSocket-Version` header did not include '13'"},
      {plus({"-H", "Sec-WebSocket-Version: 13"}), "/%FF", 400, "Invalid URL: Invalid UTF-8 in `room_id`"},
      {plus({"-H", "Sec-WebSocket-Version: 13", "-H", "Origin: https://evil.example"}), "/ROOM", 403,
       "Origin not allowed"},
      {plus({"-H", "Sec-WebSocket-Version: 13", "-I"}), "/ROOM", 405, ""},  // HEAD: status only
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + " " + std::to_string(c.status) + " " + c.body);
    auto r = with(c.args, c.path);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.body, c.body);
    EXPECT_EQ(r.header("content-type"), "text/plain; charset=utf-8");
  }
  // Over HTTP/2 no WebSocket can be opened.
  auto h2 = curl({"--http2-prior-knowledge", url("/ROOM")});
  EXPECT_EQ(h2.status, 405);
  EXPECT_EQ(h2.body, "Request method must be `CONNECT`");
}

TEST_F(RelayTest, HealthAndRouting) {
  auto ok = curl({"--http1.1", "-H", "Origin: http://localhost:1423", url("/health")});
  EXPECT_EQ(ok.status, 200);
  EXPECT_EQ(ok.body, "ok");
  EXPECT_EQ(ok.header("content-type"), "text/plain; charset=utf-8");
  EXPECT_EQ(ok.header("access-control-allow-origin"), "http://localhost:1423");
  EXPECT_EQ(ok.header("vary"), "origin, access-control-request-method, access-control-request-headers");

  // A foreign origin still gets its answer, but without the header that would let a browser hand
  // it to the page.
  auto foreign = curl({"--http1.1", "-H", "Origin: https://example.com", url("/health")});
  EXPECT_EQ(foreign.status, 200);
  EXPECT_FALSE(foreign.header("access-control-allow-origin"));

  auto h2 = curl({"--http2-prior-knowledge", url("/health")});
  EXPECT_EQ(h2.status, 200);
  EXPECT_EQ(h2.body, "ok");

  // OPTIONS gets 200 even though the Allow header names only GET and HEAD, while POST to the same
  // path gets 405.
  auto options = curl({"--http1.1", "-X", "OPTIONS", url("/health")});
  EXPECT_EQ(options.status, 200);
  EXPECT_EQ(options.body, "");
  EXPECT_EQ(options.header("access-control-allow-methods"), "GET");
  EXPECT_EQ(options.header("allow"), "GET,HEAD");

  auto post = curl({"--http1.1", "-X", "POST", url("/health")});
  EXPECT_EQ(post.status, 405);
  EXPECT_EQ(post.body, "");
  EXPECT_EQ(post.header("allow"), "GET,HEAD");

  // A room path has exactly one segment, so the bare root, a second segment and a trailing slash
  // all lead nowhere.
  for (const char* path : {"/", "/a/b", "/ABC/"}) {
    auto r = curl({"--http1.1", url(path)});
    EXPECT_EQ(r.status, 404) << path;
    EXPECT_EQ(r.body, "") << path;
  }
}

TEST_F(RelayTest, AFullRoomTableRefusesNewRoomsWithAnEmptyCloseFrame) {
  std::vector<std::unique_ptr<WsClient>> members;
  // One member for each room, all kept open, fills the table exactly; a room lasts only while
  // someone is in it.
  for (int i = 0; i < static_cast<int>(CollabRooms::kMaxRooms); ++i) members.push_back(join("R" + std::to_string(i)));
  // Each member's echo shows its room exists before the table is tested.
  for (auto& m : members) {
    ASSERT_TRUE(m->send("x"));
    ASSERT_EQ(m->read(), "x");
  }
  // The handshake itself succeeds, so the refusal can only be seen by reading: the connection
  // closes, and the close frame carries no status code.
  WsClient extra(port_, "/ONE-TOO-MANY");
  ASSERT_TRUE(extra.ok());
  EXPECT_FALSE(extra.read());
  EXPECT_EQ(extra.last_error(), boost::beast::websocket::error::closed);
  EXPECT_EQ(extra.close_reason().code, boost::beast::websocket::close_code::none);

  // A full table blocks only new rooms; a room that already exists still takes members.
  auto existing = join("R7");
  ASSERT_TRUE(existing->send("y"));
  EXPECT_EQ(existing->read(), "y");

  members[3].reset();  // room R3 empties and goes
  bool joined = false;
  // The server notices the departure in its own time, so the join is tried up to 50 times. A
  // refused attempt closes at once and its read gives nothing, which is why the result of the send
  // is ignored.
  for (int tries = 0; tries < 50 && !joined; ++tries) {
    WsClient fresh(port_, "/FRESH");
    fresh.send("z");
    joined = fresh.read() == "z";
  }
  EXPECT_TRUE(joined);
}

TEST_F(RelayTest, AMemberThatStopsReadingIsCutOffWhileOthersGoOn) {
  // A small receive buffer makes the slow member's connection fill up sooner.
  auto slow = join("SLOW", std::nullopt, 4096);
  auto fast = join("SLOW");
  const std::string frame(64 * 1024, 'f');
  // Far more than the slow member's socket buffers and its backlog can hold.
  for (int i = 0; i < 600; ++i) {
    ASSERT_TRUE(fast->send(frame)) << i;
    ASSERT_EQ(fast->read(), frame) << i;
  }
  // Counts the frames that were already on their way to the slow member; the loop ends when its
  // connection does.
  int received = 0;
  while (slow->read()) ++received;
  EXPECT_LT(received, 600) << "the slow member was cut off, not kept with a gap";
  ASSERT_TRUE(fast->send("after"));
  EXPECT_EQ(fast->read(), "after");
}

}  // namespace
}  // namespace tv::collab
