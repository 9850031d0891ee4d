#pragma once
// Server internals shared by the HTTP/1 and HTTP/2 connection code (Asio and Beast inside).
#include <utility>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>

#include "net/server.hpp"

namespace tv::net {

// One of the server threads' io_contexts, taken in turn (made on first use). Each runs on
// one thread, so what runs on it is serialised like a strand.
boost::asio::io_context& server_io();

// One accepted connection. All of it is touched only on its executor's thread.
struct Connection {
  using Clock = std::chrono::steady_clock;

  explicit Connection(boost::asio::ip::tcp::socket s)
      : executor(s.get_executor()), socket(std::move(s)), watchdog(executor, Clock::time_point::max()) {}

  // Closes the socket once `d` has passed, unless a later call moves the deadline. Costs no
  // timer operation when the deadline only moves later, as it does from request to request.
  void expires_after(Clock::duration d) {
    deadline = Clock::now() + d;
    if (deadline < watchdog.expiry()) watchdog.expires_at(deadline);
  }
  void expires_never() { deadline = Clock::time_point::max(); }
  void close() {
    boost::system::error_code ec;
    socket.close(ec);
    watchdog.cancel();
  }

  boost::asio::any_io_executor executor;
  boost::asio::ip::tcp::socket socket;
  boost::asio::steady_timer watchdog;
  Clock::time_point deadline = Clock::time_point::max();
  bool busy = false;      // a request is being served
  bool stopping = false;  // the server is stopping: answer what is in progress, then close
  bool handed_off = false;
  // Protocol-specific reaction to the server's stop; the default closes an idle connection.
  std::function<void()> on_stop;
  // Its place in the server's list of connections.
  std::optional<std::list<std::shared_ptr<Connection>>::iterator> listed;
};

// What the connections of one server share.
struct Hub {
  Handler service;
  ServerOptions options;
  std::mutex mu;
  bool stopping = false;
  std::list<std::shared_ptr<Connection>> connections;

  // False (and nothing kept) once the server is stopping.
  bool track(const std::shared_ptr<Connection>& c);
  void untrack(const std::shared_ptr<Connection>& c);
};

// Serves a connection whose first bytes (in `buffer`) were the HTTP/2 preface.
boost::asio::awaitable<void> serve_http2(std::shared_ptr<Hub> hub, std::shared_ptr<Connection> conn,
                                         boost::beast::flat_buffer buffer);

// Sends what is left to send, then reads and drops what the peer still sends for a moment
// before closing, so that an early answer is not lost to a reset.
boost::asio::awaitable<void> close_gracefully(std::shared_ptr<Connection> conn);

}  // namespace tv::net
