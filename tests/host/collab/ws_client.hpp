#pragma once
// A real WebSocket client for relay tests, blocking, with a read time limit.
#include <utility>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <optional>
#include <string>
#include <sys/socket.h>

namespace tv::test {

class WsClient {
 public:
  // Connects to ws://127.0.0.1:port<target>; `rcvbuf` > 0 shrinks the socket's receive buffer.
  WsClient(int port, const std::string& target, std::optional<std::string> origin = std::nullopt, int rcvbuf = 0)
      : ws_(io_) {
    namespace asio = boost::asio;
    auto& sock = ws_.next_layer();
    sock.open(asio::ip::tcp::v4());
    if (rcvbuf > 0) ::setsockopt(sock.native_handle(), SOL_SOCKET, SO_RCVBUF, &rcvbuf, sizeof rcvbuf);
    boost::system::error_code ec;
    sock.connect({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)}, ec);
    if (ec) return;
    sock.set_option(asio::ip::tcp::no_delay(true), ec);
    ws_.set_option(boost::beast::websocket::stream_base::decorator([origin](auto& req) {
      if (origin) req.set(boost::beast::http::field::origin, *origin);
    }));
    ws_.read_message_max(64 * 1024 * 1024);
    ws_.handshake(response_, "127.0.0.1:" + std::to_string(port), target, ec);
    ok_ = !ec;
  }

  bool ok() const { return ok_; }
  int status() const { return response_.result_int(); }

  bool send(const std::string& bytes, bool binary = true) {
    boost::system::error_code ec;
    ws_.binary(binary);
    ws_.write(boost::asio::buffer(bytes), ec);
    return !ec;
  }

  // The next message, or nothing when the connection ends. A read that takes longer than
  // `limit` closes the connection, so a missing frame fails the test instead of hanging it.
  std::optional<std::string> read(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    boost::beast::flat_buffer buf;
    boost::system::error_code ec = boost::asio::error::would_block;
    ws_.async_read(buf, [&](boost::system::error_code e, std::size_t) { ec = e; });
    io_.restart();
    io_.run_for(limit);
    if (ec == boost::asio::error::would_block) {
      ws_.next_layer().close();
      io_.restart();
      io_.run();
    }
    last_error_ = ec;
    if (ec) return std::nullopt;
    return boost::beast::buffers_to_string(buf.data());
  }

  bool ping(const std::string& payload) {
    boost::system::error_code ec;
    ws_.ping(boost::beast::websocket::ping_data(payload.c_str()), ec);
    return !ec;
  }

  // Why the last read failed; `closed` with the peer's close frame.
  boost::system::error_code last_error() const { return last_error_; }
  const boost::beast::websocket::close_reason& close_reason() const { return ws_.reason(); }
  boost::beast::websocket::stream<boost::asio::ip::tcp::socket>& stream() { return ws_; }

 private:
  boost::asio::io_context io_;
  boost::beast::websocket::stream<boost::asio::ip::tcp::socket> ws_;
  boost::beast::websocket::response_type response_;
  boost::system::error_code last_error_;
  bool ok_ = false;
};

}  // namespace tv::test
