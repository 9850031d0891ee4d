#include "net/websocket.hpp"

#include <utility>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include "net/upgrade.hpp"

namespace tv::net {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using boost::system::error_code;

constexpr std::size_t kMaxMessage = 64 * 1024 * 1024;
constexpr std::size_t kReadChunk = 128 * 1024;

class BeastWebSocket final : public WebSocket, public std::enable_shared_from_this<BeastWebSocket> {
 public:
  using UpgradeRequest = beast::http::request<beast::http::empty_body>;

  BeastWebSocket(beast::tcp_stream stream, UpgradeRequest request, WebSocketOptions options)
      : ws_(std::move(stream)), request_(std::move(request)), options_(options), wake_(ws_.get_executor()) {
    beast::get_lowest_layer(ws_).expires_never();
    // Small frames go out at once rather than waiting for the peer's delayed acknowledgement.
    error_code ec;
    beast::get_lowest_layer(ws_).socket().set_option(asio::ip::tcp::no_delay(true), ec);
    ws_.read_message_max(kMaxMessage);
    ws_.auto_fragment(false);
    ws_.binary(true);
    ws_.set_option(websocket::stream_base::timeout{std::chrono::seconds(30), websocket::stream_base::none(), false});
    // Say nothing about the server's make-up in the handshake answer.
    ws_.set_option(websocket::stream_base::decorator(
        [](websocket::response_type& res) { res.erase(beast::http::field::server); }));
  }

  asio::any_io_executor executor() { return ws_.get_executor(); }

  Task<bool> accept() {
    error_code ec;
    co_await ws_.async_accept(request_, asio::redirect_error(asio::use_awaitable, ec));
    co_return !ec;
  }

  Task<Message> read(std::size_t max_binary) override {
    std::string data;
    // Kept with the socket: a fresh chunk for every message would cost an allocation each.
    if (!chunk_) chunk_ = std::make_unique<char[]>(kReadChunk);
    for (;;) {
      error_code ec;
      std::size_t n = co_await ws_.async_read_some(asio::buffer(chunk_.get(), kReadChunk),
                                                   asio::redirect_error(asio::use_awaitable, ec));
      if (ec) co_return Message{};
      const bool done = ws_.is_message_done();
      if (ws_.got_text()) {
        if (done) co_return Message{Message::Kind::Text, {}};
        continue;  // read through, keep nothing
      }
      if (data.size() + n > max_binary) co_return Message{Message::Kind::TooLarge, {}};
      data.append(chunk_.get(), n);
      if (done) co_return Message{Message::Kind::Binary, std::move(data)};
    }
  }

  void send(std::shared_ptr<const std::string> message) override {
    {
      std::lock_guard lock(mu_);
      if (ended_) return;
      if (queue_.size() >= options_.send_backlog) {
        ended_ = true;
        queue_.clear();
      } else {
        queue_.push_back(std::move(message));
        // A busy writer finds the message itself; only an idle one needs waking.
        if (!writer_idle_) return;
        writer_idle_ = false;
      }
    }
    // The writer waits on the socket's strand; wake it there.
    asio::post(ws_.get_executor(), [self = shared_from_this()] {
      if (self->ended()) self->shut();
      self->wake_.cancel();
    });
  }

  Task<void> close_without_status() override {
    error_code ec;
    co_await ws_.async_close(websocket::close_reason{}, asio::redirect_error(asio::use_awaitable, ec));
    abort();
  }

  void abort() override {
    {
      std::lock_guard lock(mu_);
      ended_ = true;
      queue_.clear();
    }
    asio::post(ws_.get_executor(), [self = shared_from_this()] {
      self->shut();
      self->wake_.cancel();
    });
  }

  // Writes queued messages, one at a time, until the connection ends; keeps the socket alive
  // meanwhile.
  static Task<void> write_loop(std::shared_ptr<BeastWebSocket> self) { co_await self->write_queued(); }

 private:
  Task<void> write_queued() {
    bool corked = false;
    for (;;) {
      std::shared_ptr<const std::string> next;
      bool more = false;
      {
        std::lock_guard lock(mu_);
        if (ended_) break;
        if (!queue_.empty()) {
          next = std::move(queue_.front());
          queue_.pop_front();
          more = !queue_.empty();
        } else {
          writer_idle_ = true;
        }
      }
      error_code ec;
      if (!next) {
        if (corked) corked = cork(false);
        wake_.expires_at(asio::steady_timer::time_point::max());
        co_await wake_.async_wait(asio::redirect_error(asio::use_awaitable, ec));
        continue;
      }
      // With more messages waiting, hold them in the kernel and send them as full segments
      // once the queue runs dry, instead of pushing each small message through on its own.
      if (more && !corked) corked = cork(true);
      co_await ws_.async_write(asio::buffer(*next), asio::redirect_error(asio::use_awaitable, ec));
      if (ec) break;
    }
    shut();
  }

  // Holds (true) or releases (false) partial segments; releasing sends what was held. Gives
  // whether the socket is now holding.
  bool cork(bool on) {
#ifdef TCP_CORK
    const int value = on ? 1 : 0;
    auto& socket = beast::get_lowest_layer(ws_).socket();
    return ::setsockopt(socket.native_handle(), IPPROTO_TCP, TCP_CORK, &value, sizeof value) == 0 && on;
#else
    return false;
#endif
  }

  bool ended() {
    std::lock_guard lock(mu_);
    return ended_;
  }

  // On the strand: closes the TCP connection, which ends any read or write in progress.
  void shut() {
    {
      std::lock_guard lock(mu_);
      ended_ = true;
    }
    error_code ec;
    beast::get_lowest_layer(ws_).socket().shutdown(asio::ip::tcp::socket::shutdown_both, ec);
    beast::get_lowest_layer(ws_).socket().close(ec);
  }

  websocket::stream<beast::tcp_stream> ws_;
  UpgradeRequest request_;
  std::unique_ptr<char[]> chunk_;
  WebSocketOptions options_;
  asio::steady_timer wake_;
  std::mutex mu_;
  std::deque<std::shared_ptr<const std::string>> queue_;
  bool ended_ = false;
  bool writer_idle_ = false;  // the writer waits for a message and must be woken
};

Task<void> run_websocket(std::shared_ptr<BeastWebSocket> ws, std::function<Task<void>(WebSocketPtr)> session) {
  // The session runs even when the handshake failed (its reads end at once), so whatever it
  // set up before is undone in one place.
  const bool accepted = co_await ws->accept();
  if (accepted)
    asio::co_spawn(ws->executor(), BeastWebSocket::write_loop(ws), asio::detached);
  else
    ws->abort();
  co_await session(ws);
  ws->abort();
}

}  // namespace

WebSocketPtr take_websocket(Request& req, WebSocketOptions options) {
  std::optional<Upgrade> up = take_upgrade(req);
  if (!up) return nullptr;
  auto ws = std::make_shared<BeastWebSocket>(std::move(up->stream), std::move(up->request), options);
  // A client must wait for the handshake answer before it sends frames.
  if (up->buffer.size() != 0) ws->abort();
  return ws;
}

void serve_websocket(WebSocketPtr ws, std::function<Task<void>(WebSocketPtr)> session) {
  auto beast_ws = std::static_pointer_cast<BeastWebSocket>(std::move(ws));
  auto executor = beast_ws->executor();
  asio::co_spawn(executor, run_websocket(std::move(beast_ws), std::move(session)), asio::detached);
}

}  // namespace tv::net
