/*
 * Accepts TCP connections and serves HTTP/1 on them, or passes them to the HTTP/2 code when the
 * client opens with its preface. bind opens the port, start launches the accept loop, and each
 * accepted connection gets two coroutines on one thread: one serves requests, the other closes the
 * socket once its deadline has passed. Sharing that thread lets them use the connection's flags
 * without a lock; the hub's connection list has one, since several threads use it. stop closes the
 * acceptor first, then asks each listed connection to end.
 */
#include <utility>

#include "net/server.hpp"

#include <fcntl.h>
#include <sys/resource.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/buffer_body.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>
#include <algorithm>
#include <future>
#include <thread>

#include "net/connection.hpp"
#include "net/upgrade.hpp"
#include "support/os_error.hpp"

namespace tv::net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using boost::system::error_code;

namespace {

constexpr std::string_view kPreface = "PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n";
// Largest unread request body skipped to keep a connection open; beyond it the connection
// is closed after the answer.
constexpr std::uint64_t kMaxDrain = 64 * 1024 * 1024;

auto redirect(error_code& ec) { return asio::redirect_error(asio::use_awaitable, ec); }

// Keeps the descriptor out of child processes (git and the like), which would otherwise
// hold the port open after a stop.
void close_on_exec(int fd) { ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC); }

void raise_file_limit() {
  // Many simultaneous clients need many descriptors; the soft limit is often far below the
  // hard one.
  rlimit lim{};
  if (getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur < lim.rlim_max) {
    lim.rlim_cur = lim.rlim_max;
    setrlimit(RLIMIT_NOFILE, &lim);
  }
}

// Reads the body of one HTTP/1 request and hands its connection over for an upgrade.
class Http1Source : public RequestSource {
 public:
  Http1Source(std::shared_ptr<Connection> conn, beast::flat_buffer& buffer,
              http::request_parser<http::empty_body>& parser, const ServerOptions& options)
      : conn_(std::move(conn)), buffer_(buffer), parser_(parser), options_(options) {}

  Task<BodyRead> read_body(std::size_t limit) override {
    if (state_ != State::Unread) co_return BodyRead{BodyRead::Outcome::Failed, {}, "body already read"};
    if (parser_.is_done()) {
      state_ = State::Done;
      co_return BodyRead{};
    }
    // A declared length over the limit is refused before the body is read. A chunked body declares
    // none and is caught by the reader's own limit below.
    if (auto len = parser_.content_length(); len && *len > limit) {
      state_ = State::Broken;
      co_return BodyRead{BodyRead::Outcome::TooLarge, {}, "length limit exceeded"};
    }
    // Set before the first await so that every failing return below leaves the connection marked
    // unusable; only a complete read changes it to Done.
    state_ = State::Broken;
    error_code ec;
    auto& s = conn_->socket;
    if (expects_continue()) {
      conn_->expires_after(options_.io_timeout);
      static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
      co_await asio::async_write(s, asio::buffer(kContinue.data(), kContinue.size()), redirect(ec));
      if (ec) co_return BodyRead{BodyRead::Outcome::Failed, {}, ec.message()};
    }
    // Changing the body type is possible only while no body has been parsed. It leaves parser_
    // moved from, so the other methods look at state_ before the parser.
    http::request_parser<http::string_body> reader(std::move(parser_));
    reader.body_limit(limit);
    conn_->expires_after(options_.io_timeout);
    co_await http::async_read(s, buffer_, reader, redirect(ec));
    conn_->expires_never();
    if (ec == http::error::body_limit)
      co_return BodyRead{BodyRead::Outcome::TooLarge, {}, "length limit exceeded"};
    if (ec) co_return BodyRead{BodyRead::Outcome::Failed, {}, ec.message()};
    state_ = State::Done;
    co_return BodyRead{BodyRead::Outcome::Ok, std::move(reader.get().body()), {}};
  }

  bool can_upgrade() const override {
    return state_ == State::Unread && parser_.get().version() == 11 && !conn_->handed_off;
  }

  std::optional<Upgrade> take() {
    if (!can_upgrade()) return std::nullopt;
    conn_->handed_off = true;
    state_ = State::Broken;
    // Wakes watch, which finds handed_off already set and ends without closing anything.
    conn_->watchdog.cancel();
    return Upgrade{beast::tcp_stream(std::move(conn_->socket)), std::move(buffer_), parser_.release()};
  }

  // Whether the connection can serve another request once the answer is written.
  bool reusable() const {
    if (state_ != State::Unread) return state_ == State::Done;
    if (parser_.is_done()) return true;
    // A client waiting for "100 Continue" sends no body after a final answer.
    if (expects_continue()) return false;
    // A declared body of exactly 64 MiB is still skipped, and one byte more closes the connection.
    // An undeclared length passes here and is cut off by the limit in skip_body.
    auto len = parser_.content_length();
    return !len || *len <= kMaxDrain;
  }

  // Reads and drops an unread body, so the next request can be read.
  Task<bool> skip_body() {
    if (state_ == State::Done || parser_.is_done()) co_return true;
    http::request_parser<http::buffer_body> skipper(std::move(parser_));
    skipper.body_limit(kMaxDrain);
    char junk[16 * 1024];
    conn_->expires_after(options_.io_timeout);
    while (!skipper.is_done()) {
      // Reading uses up this pointer and size, so both are set again each round. need_buffer only
      // says that junk is full, the normal end of a round in a long body.
      skipper.get().body().data = junk;
      skipper.get().body().size = sizeof junk;
      error_code ec;
      co_await http::async_read_some(conn_->socket, buffer_, skipper, redirect(ec));
      if (ec == http::error::need_buffer) ec = {};
      if (ec) co_return false;
    }
    conn_->expires_never();
    co_return true;
  }

 private:
  enum class State { Unread, Done, Broken };

  bool expects_continue() const {
    auto it = parser_.get().find(http::field::expect);
    return it != parser_.get().end() && beast::iequals(it->value(), "100-continue");
  }

  std::shared_ptr<Connection> conn_;
  beast::flat_buffer& buffer_;
  http::request_parser<http::empty_body>& parser_;
  const ServerOptions& options_;
  State state_ = State::Unread;
};

// Copies everything out of the parsed header, because reading the body or upgrading moves the
// parser away while the handler still uses the request. Names are stored in lower case, the form
// the layers ask for.
Request to_request(const http::request<http::empty_body>& head) {
  Request req;
  req.method = std::string(head.method_string());
  req.target = std::string(head.target());
  req.version = static_cast<int>(head.version());
  req.headers.reserve(std::distance(head.begin(), head.end()));
  for (const auto& field : head) {
    std::string name(field.name_string());
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    req.headers.emplace_back(std::move(name), std::string(field.value()));
  }
  return req;
}

Task<Response> run_service(const Hub& hub, Request& req) {
  try {
    co_return co_await hub.service(req);
  } catch (const std::exception& e) {
    co_return Response::text(500, e.what());
  }
}

Task<bool> write_response(Connection& conn, const ServerOptions& options, Response res, int version, bool head,
                          bool keep_alive) {
  http::response<http::string_body> out;
  out.result(static_cast<unsigned>(res.status));
  out.version(version == 10 ? 10 : 11);
  for (auto& [name, value] : res.headers) out.insert(name, value);
  out.keep_alive(keep_alive);
  // Taken from the full body before HEAD drops it: a 120-byte answer to HEAD still declares 120
  // and sends no body. Coming after the headers above, it also replaces a length the handler gave.
  out.content_length(res.body.size());
  if (!head) out.body() = std::move(res.body);
  error_code ec;
  conn.expires_after(options.io_timeout);
  co_await http::async_write(conn.socket, out, redirect(ec));
  conn.expires_never();
  co_return !ec;
}

Task<void> serve_http1(std::shared_ptr<Hub> hub, std::shared_ptr<Connection> conn, beast::flat_buffer buffer) {
  const ServerOptions& options = hub->options;
  auto& s = conn->socket;
  for (bool first = true;; first = false) {
    if (conn->stopping) break;
    // While this is false, stop may close the socket at once; it turns true when a header has been
    // parsed, and stop then leaves the running answer alone.
    conn->busy = false;
    http::request_parser<http::empty_body> parser;
    parser.header_limit(static_cast<std::uint32_t>(options.max_header_bytes));
    // Any length passes here; body readers apply their own limit. (An empty optional would
    // refuse every length in this Beast version.)
    parser.body_limit(std::numeric_limits<std::uint64_t>::max());
    // The first header still runs on the deadline set before sniff, so a new client has one
    // header_timeout for both. Later rounds set a fresh one, which also limits how long a kept
    // connection may sit idle.
    if (!first) conn->expires_after(options.header_timeout);
    error_code ec;
    co_await http::async_read_header(s, buffer, parser, redirect(ec));
    conn->expires_never();
    if (ec) {
      // Only parse errors get an answer. A client that closed between requests or inside a header,
      // a socket error and a passed deadline all end the loop silently.
      bool malformed = ec.category() == http::make_error_code(http::error::end_of_stream).category() && ec != http::error::end_of_stream &&
                       ec != http::error::partial_message;
      if (malformed && !conn->stopping) {
        Response res = Response::empty(ec == http::error::header_limit ? 431 : 400);
        if (co_await write_response(*conn, options, std::move(res), 11, false, false)) co_await close_gracefully(conn);
      }
      break;
    }
    conn->busy = true;
    const auto& head = parser.get();
    Request req = to_request(head);
    Http1Source source(conn, buffer, parser, options);
    req.source = &source;
    // Both are read before the service runs, since the handler may move the parser that head
    // refers to.
    const bool keep_requested = head.keep_alive();
    const bool is_head = head.method() == http::verb::head;
    Response res = co_await run_service(*hub, req);
    if (conn->handed_off) co_return;
    bool keep = keep_requested && !conn->stopping && source.reusable();
    if (!co_await write_response(*conn, options, std::move(res), req.version, is_head, keep)) break;
    if (!keep) {
      co_await close_gracefully(conn);
      co_return;
    }
    // The next header starts after this body, so leftovers must go first; otherwise they would be
    // parsed as a request. Doing it after the answer spares the client the wait.
    if (!co_await source.skip_body()) break;
  }
  conn->close();
}

// Closes the connection's socket when its deadline passes.
Task<void> watch(std::shared_ptr<Connection> conn, std::chrono::milliseconds period) {
  for (;;) {
    auto at = conn->deadline;
    // Without a deadline the timer still fires after one period, so a deadline set meanwhile is
    // noticed then. The wait's result is not checked: a cancelled wait only runs the tests below
    // early, and a deadline moved later fails them and loops again.
    conn->watchdog.expires_at(at == Connection::Clock::time_point::max() ? Connection::Clock::now() + period : at);
    error_code ec;
    co_await conn->watchdog.async_wait(redirect(ec));
    if (!conn->socket.is_open() || conn->handed_off) co_return;
    if (Connection::Clock::now() >= conn->deadline) {
      conn->close();
      co_return;
    }
  }
}

enum class Protocol { Http1, Http2, None };

// Reads until the first bytes tell whether the client opens with the HTTP/2 preface.
Task<Protocol> sniff(Connection& conn, beast::flat_buffer& buffer) {
  for (;;) {
    std::string_view seen(static_cast<const char*>(buffer.data().data()), buffer.size());
    // Compares only the bytes both have. "P" could still become the preface and reads on, "PO"
    // differs and means HTTP/1, and all 24 bytes mean HTTP/2. Nothing is consumed, so the chosen
    // protocol sees the buffer from its start.
    std::size_t n = std::min(seen.size(), kPreface.size());
    if (seen.substr(0, n) != kPreface.substr(0, n)) co_return Protocol::Http1;
    if (n == kPreface.size()) co_return Protocol::Http2;
    error_code ec;
    std::size_t got = co_await conn.socket.async_read_some(buffer.prepare(4096), redirect(ec));
    if (ec) co_return Protocol::None;
    buffer.commit(got);
  }
}

Task<void> serve_connection(std::shared_ptr<Hub> hub, std::shared_ptr<Connection> conn) {
  try {
    beast::flat_buffer buffer;
    conn->expires_after(hub->options.header_timeout);
    switch (co_await sniff(*conn, buffer)) {
      case Protocol::Http1: co_await serve_http1(hub, conn, std::move(buffer)); break;
      case Protocol::Http2: co_await serve_http2(hub, conn, std::move(buffer)); break;
      case Protocol::None: break;
    }
  } catch (const std::exception&) {
    // A failed connection ends alone; the server serves on.
  }
  if (!conn->handed_off) conn->close();
  hub->untrack(conn);
}

Task<void> accept_loop(std::shared_ptr<Hub> hub, std::shared_ptr<tcp::acceptor> acceptor) {
  asio::steady_timer pause(acceptor->get_executor());
  for (;;) {
    error_code ec;
    tcp::socket socket = co_await acceptor->async_accept(server_io(), redirect(ec));
    if (!acceptor->is_open()) co_return;
    if (ec) {
      if (ec == asio::error::connection_aborted || ec == asio::error::connection_reset ||
          ec == asio::error::connection_refused)
        continue;
      // Out of descriptors or memory: give the system a moment.
      pause.expires_after(std::chrono::seconds(1));
      co_await pause.async_wait(redirect(ec));
      continue;
    }
    close_on_exec(socket.native_handle());
    socket.set_option(tcp::no_delay(true), ec);
    auto conn = std::make_shared<Connection>(std::move(socket));
    if (!hub->track(conn)) continue;
    asio::co_spawn(conn->executor, serve_connection(hub, conn), asio::detached);
    asio::co_spawn(conn->executor, watch(conn, hub->options.header_timeout), asio::detached);
  }
}

}  // namespace

boost::asio::io_context& server_io() {
  // One single-threaded io_context per thread: a connection stays on one thread, with no
  // locking between threads on its way. Leaked on purpose: connections may outlive static
  // destruction order.
  static const std::vector<asio::io_context*> contexts = [] {
    raise_file_limit();
    std::vector<asio::io_context*> all;
    // Half the cores at most: the clients of a desktop program run on the same machine.
    unsigned n = std::clamp(std::thread::hardware_concurrency() / 2, 2u, 4u);
    // Two cores give 2 threads, 6 give 3, 16 give 4, and an unknown count of 0 gives 2.
    for (unsigned i = 0; i < n; ++i) {
      auto* ctx = new asio::io_context(1);
      all.push_back(ctx);
      std::thread([ctx] {
        auto guard = asio::make_work_guard(*ctx);
        ctx->run();
      }).detach();
    }
    return all;
  }();
  static std::atomic<unsigned> next{0};
  return *contexts[next++ % contexts.size()];
}

bool Hub::track(const std::shared_ptr<Connection>& c) {
  // stop sets stopping and copies the list under this same lock, so a connection is either in that
  // copy or refused here.
  std::lock_guard lock(mu);
  if (stopping) return false;
  c->listed = connections.insert(connections.end(), c);
  return true;
}

void Hub::untrack(const std::shared_ptr<Connection>& c) {
  std::lock_guard lock(mu);
  if (c->listed) connections.erase(*std::exchange(c->listed, std::nullopt));
}

Task<void> close_gracefully(std::shared_ptr<Connection> conn) {
  error_code ec;
  // Closing a socket with unread input can make TCP reset the connection, and the client may then
  // lose the answer. So only the sending side is shut first, and input is dropped until the client
  // closes, an error comes or about 8 MiB have passed.
  conn->socket.shutdown(tcp::socket::shutdown_send, ec);
  conn->expires_after(std::chrono::seconds(1));
  char junk[16 * 1024];
  for (std::size_t total = 0; !ec && total < 8 * 1024 * 1024;)
    total += co_await conn->socket.async_read_some(asio::buffer(junk), redirect(ec));
  conn->close();
}

std::optional<Upgrade> take_upgrade(Request& req) {
  auto* source = dynamic_cast<Http1Source*>(req.source);
  if (!source) return std::nullopt;
  return source->take();
}

// The accept loop and the connections hold their own shared pointers to what they use of the
// acceptor and hub, so these can outlive the Server.
struct Server::Impl {
  std::shared_ptr<tcp::acceptor> acceptor;
  std::shared_ptr<Hub> hub = std::make_shared<Hub>();
  std::uint16_t port = 0;
  bool started = false;
  bool stopped = false;
};

Server::Server(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Server::~Server() { stop(); }

Result<std::shared_ptr<Server>> Server::bind(std::string_view address, std::uint16_t port, ServerOptions options) {
  error_code ec;
  auto addr = asio::ip::make_address(std::string(address), ec);
  if (ec) return fail(ec.message());
  auto impl = std::make_unique<Impl>();
  impl->hub->options = options;
  impl->acceptor = std::make_shared<tcp::acceptor>(server_io());
  auto& acc = *impl->acceptor;
  tcp::endpoint endpoint(addr, port);
  // Each step runs only if ec is still clear, so the first failure is the one reported. Port 0
  // lets the system choose, which is why the port is read back at the end.
  acc.open(endpoint.protocol(), ec);
  if (!ec) close_on_exec(acc.native_handle());
  if (!ec) acc.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) acc.bind(endpoint, ec);
  if (!ec) acc.listen(asio::socket_base::max_listen_connections, ec);
  if (!ec) impl->port = acc.local_endpoint(ec).port();
  if (ec) return fail(os_error_text(ec.value()));
  return std::make_shared<Server>(std::move(impl));
}

std::uint16_t Server::port() const { return impl_->port; }

void Server::start(Handler service) {
  if (impl_->started) return;
  impl_->started = true;
  impl_->hub->service = std::move(service);
  asio::co_spawn(impl_->acceptor->get_executor(), accept_loop(impl_->hub, impl_->acceptor), asio::detached);
}

void Server::stop() {
  if (!impl_ || impl_->stopped) return;
  impl_->stopped = true;
  std::promise<void> closed;
  // The acceptor is used on its context's thread, so it is closed there. Waiting keeps the
  // captured references alive and means the port is closed once stop returns; stop must therefore
  // not run on that thread, where it would wait for itself.
  asio::post(impl_->acceptor->get_executor(), [&] {
    error_code ec;
    impl_->acceptor->close(ec);
    closed.set_value();
  });
  closed.get_future().wait();
  std::list<std::shared_ptr<Connection>> connections;
  {
    std::lock_guard lock(impl_->hub->mu);
    impl_->hub->stopping = true;
    connections = impl_->hub->connections;
  }
  for (auto& c : connections) {
    // The flags belong to the connection's thread, so the work is posted there. An idle connection
    // closes at once, a busy one finishes its answer and sees stopping afterwards, and one with
    // on_stop set is left to that callback. stop does not wait for this.
    asio::post(c->executor, [c] {
      if (c->handed_off) return;
      c->stopping = true;
      if (c->on_stop) {
        c->on_stop();
      } else if (!c->busy) {
        c->close();
      }
    });
  }
}

}  // namespace tv::net
