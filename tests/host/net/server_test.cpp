/*
 * Starts a server on a free loopback port for each test and checks what a client sees: routing,
 * body limits, connection reuse, malformed input, time-outs, stopping and upgrades. The fixture
 * serves test_service, whose handlers answer with text that reveals what they were given, and the
 * tests talk to it through curl or raw sockets. BothProtocols repeats its tests over HTTP/1.1 and
 * HTTP/2. The fixture and the /slow handler share a SlowGate; a test waits until the request is
 * inside, acts on the server, and then releases it.
 */
#include <utility>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <condition_variable>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

#include "common/http_client.hpp"
#include "net/router.hpp"
#include "net/server.hpp"
#include "net/signal.hpp"
#include "net/upgrade.hpp"

namespace tv::net {
namespace {

using namespace std::chrono_literals;
using test::curl;
using test::RawClient;
using test::with_protocol;

// The coroutine reads `body` from the lambda that holds it, so the handler must outlive each
// call's coroutine. The router keeps it for that long.
Handler text(std::string body) {
  return [body](Request&) -> Task<Response> { co_return Response::text(200, body); };
}

// Holds requests to /slow inside their handler until let go, and tells when one is there.
struct SlowGate {
  // Guards `inside`, which is set by the server's handler and read by the test thread. It is not
  // set back, so one gate reports only the first arrival.
  std::mutex mu;
  std::condition_variable cv;
  bool inside = false;
  Signal release;

  void enter() {
    std::lock_guard lock(mu);
    inside = true;
    cv.notify_all();
  }
  // The condition is checked before sleeping, so an arrival ahead of this call is not missed.
  // False means the limit passed.
  bool wait_inside(std::chrono::milliseconds limit) {
    std::unique_lock lock(mu);
    return cv.wait_for(lock, limit, [&] { return inside; });
  }
};

// A service that shows what the server hands to handlers.
Handler test_service(std::shared_ptr<SlowGate> slow) {
  auto router = std::make_shared<Router>();
  router->add("GET", "/", text("root"));
  // Echoes the parameter and the method as received, so tests can tell whether decoding took place
  // and whether HEAD reached the handler as HEAD.
  router->add("GET", "/items/{id}", [](Request& req) -> Task<Response> {
    co_return Response::text(200, "item:" + std::string(*req.param("id")) + " " + req.method);
  });
  router->add("POST", "/items/{id}", [](Request& req) -> Task<Response> {
    BodyRead body = co_await req.read_body();
    if (body.outcome == BodyRead::Outcome::TooLarge) co_return Response::text(413, body.error);
    if (body.outcome == BodyRead::Outcome::Failed) co_return Response::text(400, body.error);
    co_return Response::text(200, "got:" + body.bytes);
  });
  router->add("POST", "/ignore", text("ignored"));
  // Nothing notifies `never`, so the wait is a plain delay of {ms}. It lets a test choose how much
  // of an unread body has arrived before the handler ends.
  router->add("POST", "/ignore-after/{ms}", [](Request& req) -> Task<Response> {
    Signal never;
    co_await never.wait_for(std::chrono::milliseconds(std::stoi(std::string(*req.param("ms")))));
    co_return Response::text(200, "ignored");
  });
  router->add("GET", "/slow", [slow](Request&) -> Task<Response> {
    slow->enter();
    // The limit lets the handler end even when a failed test does not release it.
    co_await slow->release.wait_for(30s);
    co_return Response::text(200, "slow");
  });
  router->add("GET", "/upgrade", [](Request& req) -> Task<Response> {
    auto up = take_upgrade(req);
    if (!up) co_return Response::text(400, "no upgrade");
    // Speak a made-up protocol: announce the switch, then echo 4 bytes.
    auto u = std::make_shared<Upgrade>(std::move(*up));
    // The conversation runs in a coroutine of its own, so this handler can return at once. The
    // captured `u` keeps the stream alive until the echo is done. The read completes only when all
    // 4 bytes are in, so a client must send at least that many.
    boost::asio::co_spawn(
        u->stream.get_executor(),
        [u]() -> Task<void> {
          std::string hello = "HTTP/1.1 101 Switching Protocols\r\nupgrade: echo\r\nconnection: upgrade\r\n\r\n";
          co_await boost::asio::async_write(u->stream, boost::asio::buffer(hello), boost::asio::use_awaitable);
          char data[4];
          co_await boost::asio::async_read(u->stream, boost::asio::buffer(data), boost::asio::use_awaitable);
          co_await boost::asio::async_write(u->stream, boost::asio::buffer(data), boost::asio::use_awaitable);
        },
        boost::asio::detached);
    co_return Response::text(500, "ignored after hand-off");
  });
  // Small enough for BodyLimit to test both sides of the edge: 16 bytes pass, 17 do not.
  router->wrap(body_limit_layer(16));
  router->wrap([](Request& req, const Handler& next) -> Task<Response> {
    Response res = co_await next(req);
    res.add_header("x-layer", "outer");
    co_return res;
  });
  // The returned handler shares ownership of the router, which would otherwise be gone when this
  // function returns.
  return [router](Request& req) { return router->handle(req); };
}

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override { start({}); }
  // Port 0 lets the system pick a free port, which is read back for `base`. Tests that need other
  // options stop the first server and call this again, which replaces `server` and `base` but
  // keeps the same gate.
  void start(ServerOptions options) {
    auto bound = Server::bind("127.0.0.1", 0, options);
    ASSERT_TRUE(bound.ok()) << bound.error();
    server = *bound;
    server->start(test_service(slow));
    base = "http://127.0.0.1:" + std::to_string(server->port());
  }
  std::shared_ptr<Server> server;
  std::string base;
  std::shared_ptr<SlowGate> slow = std::make_shared<SlowGate>();
};

class BothProtocols : public ServerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BothProtocols, RoutesByPathAndMethod) {
  const bool h2 = GetParam();
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string body;
    std::optional<std::string> allow;
  };
  // An `allow` of nullopt means the header must be absent. The query plays no part in matching,
  // while letter case and a trailing slash do. A path known only under other methods gives 405
  // with those methods listed, HEAD coming along with GET.
  const std::vector<Case> cases = {
      {{base + "/"}, 200, "root", std::nullopt},
      {{base + "/?q=1"}, 200, "root", std::nullopt},
      // Parameters arrive still encoded; the empty segment is a value too.
      {{base + "/items/a%2Fb"}, 200, "item:a%2Fb GET", std::nullopt},
      {{base + "/items/"}, 200, "item: GET", std::nullopt},
      {{base + "/items/x/"}, 404, "", std::nullopt},
      {{base + "/ITEMS/x"}, 404, "", std::nullopt},
      {{base + "/nowhere"}, 404, "", std::nullopt},
      {{"-X", "DELETE", base + "/items/x"}, 405, "", "GET,HEAD,POST"},
      {{"-X", "POST", base + "/"}, 405, "", "GET,HEAD"},
      {{"-X", "GET", base + "/ignore"}, 405, "", "POST"},
  };
  for (const auto& c : cases) {
    auto r = curl(with_protocol(h2, c.args));
    SCOPED_TRACE(c.args.back());
    // Without this check an HTTP/2 run that fell back to HTTP/1.1 would still pass.
    EXPECT_EQ(r.version, h2 ? "HTTP/2" : "HTTP/1.1");
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.body, c.body);
    EXPECT_EQ(r.header("allow"), c.allow);
    EXPECT_EQ(r.header("x-layer"), "outer");  // layers wrap 404 and 405 answers too
  }
}

TEST_P(BothProtocols, HeadKeepsHeadersWithoutBody) {
  auto r = curl(with_protocol(GetParam(), {"-I", base + "/items/abc"}));
  EXPECT_EQ(r.status, 200);
  // "item:abc HEAD" has 13 characters and the GET text 12, so the length shows that the handler
  // itself ran with HEAD and that its body was measured before being left out.
  EXPECT_EQ(r.header("content-length"), std::to_string(std::string("item:abc HEAD").size()));
  EXPECT_EQ(r.header("content-type"), "text/plain; charset=utf-8");
  EXPECT_EQ(r.body, "");
}

TEST_P(BothProtocols, BodyLimit) {
  const bool h2 = GetParam();
  auto post = [&](const std::string& body, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"-X", "POST", "--data-binary", body, base + "/items/1"};
    args.insert(args.begin(), extra.begin(), extra.end());
    return curl(with_protocol(h2, args));
  };
  EXPECT_EQ(post(std::string(16, 'a')).body, "got:" + std::string(16, 'a'));
  auto over = post(std::string(17, 'a'));
  EXPECT_EQ(over.status, 413);
  EXPECT_EQ(over.body, "length limit exceeded");
  // HTTP/2 has no chunked coding. A chunked request declares no length up front, so the limit of
  // 16 can only be found exceeded while reading: 40 bytes fail, the 4 of "tiny" pass.
  if (!h2) {
    auto chunked = post(std::string(40, 'a'), {"-H", "transfer-encoding: chunked"});
    EXPECT_EQ(chunked.status, 413);
    EXPECT_EQ(post("tiny", {"-H", "transfer-encoding: chunked"}).body, "got:tiny");
  }
  // A handler that reads no body accepts any.
  auto ignored = curl(with_protocol(h2, {"-X", "POST", "--data-binary", std::string(100000, 'z'), base + "/ignore"}));
  EXPECT_EQ(ignored.body, "ignored");
}

INSTANTIATE_TEST_SUITE_P(Http, BothProtocols, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "h2" : "h1"; });

TEST_F(ServerTest, KeepAliveAndHttp10) {
  RawClient c(server->port());
  // Two requests in one write, the first with a body the handler never reads.
  ASSERT_TRUE(c.send("POST /ignore HTTP/1.1\r\nhost: x\r\ncontent-length: 5\r\n\r\nhelloGET / HTTP/1.1\r\nhost: x\r\n\r\n"));
  // "root" comes from the second request, so stopping there means both answers are in. The server
  // can find that request only by skipping exactly the 5 unread bytes of "hello".
  std::string got = c.read(5s, "root");
  EXPECT_NE(got.find("ignored"), std::string::npos) << got;
  EXPECT_NE(got.find("root"), std::string::npos) << got;
  EXPECT_FALSE(c.closed());

  RawClient old(server->port());
  ASSERT_TRUE(old.send("GET / HTTP/1.0\r\n\r\n"));
  // With no `stop` text this returns early only if the server closes, as it should after an
  // HTTP/1.0 answer.
  std::string reply = old.read(5s);
  EXPECT_EQ(reply.rfind("HTTP/1.0 200", 0), 0u) << reply;
  EXPECT_TRUE(old.closed());
}

TEST_F(ServerTest, MalformedInputGetsClearAnswers) {
  struct Case {
    std::string bytes;
    std::string status_line;
  };
  // Each case uses a fresh connection. Odd bytes in a path are not malformed, just a path without
  // a route, hence 404. An empty status_line marks the HTTP/2 case, which is checked by frame type
  // instead.
  const std::vector<Case> cases = {
      {"GARBAGE\r\n\r\n", "HTTP/1.1 400"},
      {"GET / HTTP/1.1\r\nbad header line\r\n\r\n", "HTTP/1.1 400"},
      {"GET / HTTP/1.1\r\nx: " + std::string(20000, 'a') + "\r\n\r\n", "HTTP/1.1 431"},
      {"GET /\xff\xfe HTTP/1.1\r\nhost: x\r\n\r\n", "HTTP/1.1 404"},
      // The HTTP/2 preface followed by junk: a GOAWAY frame (type 7) and the end.
      {"PRI * HTTP/2.0\r\n\r\nSM\r\n\r\nthis is not a frame at all", ""},
  };
  for (const auto& c : cases) {
    RawClient client(server->port());
    ASSERT_TRUE(client.send(c.bytes));
    // HTTP/2 frames hold no blank line to stop at, so that case reads until the server closes.
    std::string got = client.read(5s, c.status_line.empty() ? "" : "\r\n\r\n");
    if (c.status_line.empty()) {
      EXPECT_TRUE(client.closed());
      EXPECT_NE(got.find('\x07'), std::string::npos);
    } else {
      EXPECT_EQ(got.rfind(c.status_line, 0), 0u) << got;
    }
  }
  // The server must still answer others after all of the bad input.
  EXPECT_EQ(curl({base + "/"}).body, "root");
}

TEST_F(ServerTest, UnreadHttp2BodyBeyondTheBufferIsDrained) {
  // More body arrives than is kept before the handler is done with the request; the client
  // must still be able to finish sending and get the answer.
  server->stop();
  // The 16 MiB sent below is 16384 times this buffer, so nearly all of the body has to be drained
  // for curl to finish.
  start(ServerOptions{.http2_body_buffer = 1024});
  // The process id keeps test programs running side by side off each other's file.
  const std::string big = testing::TempDir() + "net-big-body-" + std::to_string(::getpid());
  // The unnamed stream is closed at the end of this statement, so the file is complete before curl
  // reads it.
  std::ofstream(big) << std::string(16 * 1024 * 1024, 'z');
  // No delay, then 2, 10 and 40 ms, so that the handler ends at different points of the upload.
  for (std::string path : {"/ignore", "/ignore-after/2", "/ignore-after/10", "/ignore-after/40"}) {
    auto t0 = std::chrono::steady_clock::now();
    auto r = curl({"--http2-prior-knowledge", "-X", "POST", "--data-binary", "@" + big, base + path});
    EXPECT_EQ(r.body, "ignored") << path;
    // Well below curl's own limit of 30 s, so a stalled upload fails here too.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 10s) << path;
  }
  std::remove(big.c_str());
}

TEST_F(ServerTest, SlowHeadersAreCutOff) {
  server->stop();
  start(ServerOptions{.header_timeout = 300ms});
  // Hides the fixture's gate of the same name inside this test.
  RawClient slow(server->port());
  // The blank line that ends the headers is left out, so the request stays incomplete.
  ASSERT_TRUE(slow.send("GET / HTTP/1.1\r\nhost: x\r\n"));
  auto t0 = std::chrono::steady_clock::now();
  slow.read(5s);
  EXPECT_TRUE(slow.closed());
  // Far above the 300 ms limit yet below the 5 s read limit, so passing means that the server
  // closed the connection.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 3s);
  // An idle keep-alive connection ends the same way.
  RawClient idle(server->port());
  ASSERT_TRUE(idle.send("GET / HTTP/1.1\r\nhost: x\r\n\r\n"));
  EXPECT_NE(idle.read(5s, "root").find("root"), std::string::npos);
  idle.read(5s);
  EXPECT_TRUE(idle.closed());
}

TEST_P(BothProtocols, StopLetsRequestsInProgressAnswer) {
  const bool h2 = GetParam();
  // Answered once before the stop, so that it is an open connection with no request in progress.
  RawClient idle(server->port());
  ASSERT_TRUE(idle.send("GET / HTTP/1.1\r\nhost: x\r\n\r\n"));
  ASSERT_NE(idle.read(5s, "root").find("root"), std::string::npos);

  // Written by the thread and read only after join().
  test::HttpReply held;
  std::thread t([&] { held = curl(with_protocol(h2, {base + "/slow"})); });
  // Stopping earlier could turn the request away before its handler runs. EXPECT is used because
  // ASSERT would return with the thread still joinable, and destroying such a thread ends the
  // program.
  EXPECT_TRUE(slow->wait_inside(20s));
  server->stop();
  // The listener is closed at once; the idle connection is closed.
  EXPECT_FALSE(RawClient(server->port()).connected());
  idle.read(20s);
  EXPECT_TRUE(idle.closed());
  // Released only after stop() has returned, so the answer below was produced by a server already
  // stopped.
  slow->release.notify();
  t.join();
  EXPECT_EQ(held.status, 200);
  EXPECT_EQ(held.body, "slow");
}

TEST_F(ServerTest, BindFailureAndPortReuse) {
  auto second = Server::bind("127.0.0.1", server->port());
  ASSERT_FALSE(second.ok());
  // 98 is EADDRINUSE on Linux; the text is compared whole, number included.
  EXPECT_EQ(second.error(), "Address already in use (os error 98)");
  // After a stop the same port binds again at once, even with a connection just closed.
  const auto port = server->port();
  EXPECT_EQ(curl({base + "/"}).body, "root");
  server->stop();
  auto again = Server::bind("127.0.0.1", port);
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_EQ((*again)->port(), port);
}

TEST_F(ServerTest, UpgradeHandsTheConnectionOver) {
  RawClient c(server->port());
  ASSERT_TRUE(c.send("GET /upgrade HTTP/1.1\r\nhost: x\r\n\r\n"));
  // Equality, not a search: the 500 returned by the handler after the hand-off must not reach the
  // client.
  EXPECT_EQ(c.read(5s, "\r\n\r\n"), "HTTP/1.1 101 Switching Protocols\r\nupgrade: echo\r\nconnection: upgrade\r\n\r\n");
  // Exactly the 4 bytes the echo waits for.
  ASSERT_TRUE(c.send("ping"));
  EXPECT_EQ(c.read(5s, "ping"), "ping");
  // HTTP/2 and HTTP/1.0 requests cannot be taken over.
  EXPECT_EQ(curl({"--http2-prior-knowledge", base + "/upgrade"}).body, "no upgrade");
  RawClient old(server->port());
  ASSERT_TRUE(old.send("GET /upgrade HTTP/1.0\r\n\r\n"));
  EXPECT_NE(old.read(5s).find("no upgrade"), std::string::npos);
}

}  // namespace
}  // namespace tv::net
