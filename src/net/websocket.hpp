#pragma once
// Server-side WebSocket connections on top of an upgraded HTTP/1.1 request.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "net/http.hpp"

namespace tv::net {

// One accepted WebSocket. Reads happen in the owner's coroutine; sends may come from any
// thread and go out in order, one message at a time.
class WebSocket {
 public:
  struct Message {
    enum class Kind { Binary, Text, Ended, TooLarge };
    Kind kind = Kind::Ended;
    std::string data;  // the payload of a binary message; empty for the others
  };

  virtual ~WebSocket() = default;

  // The next data message. A binary message over `max_binary` bytes gives TooLarge without
  // being held whole; text messages are read through and given without their payload; pings
  // are answered and skipped. A close frame, the end of the stream or any error gives Ended.
  virtual Task<Message> read(std::size_t max_binary) = 0;

  // Queues one binary message; the same bytes may be shared with other sockets. When more
  // than `backlog` messages wait to be written, the connection is ended instead.
  virtual void send(std::shared_ptr<const std::string> message) = 0;

  // Sends one close frame without a status code and ends the connection.
  virtual Task<void> close_without_status() = 0;

  // Ends the connection at once, without a close frame. Safe from any thread.
  virtual void abort() = 0;
};

using WebSocketPtr = std::shared_ptr<WebSocket>;

struct WebSocketOptions {
  std::size_t send_backlog = 256;
};

// Takes the connection of an upgradable request (checked by the caller) for a WebSocket;
// null when it cannot be taken over. Messages sent before serve_websocket are written after
// the handshake answer.
WebSocketPtr take_websocket(Request& req, WebSocketOptions options);

// Answers the handshake with 101, then runs `session` in a task of its own; when the
// handshake fails the session still runs, and its first read ends.
void serve_websocket(WebSocketPtr ws, std::function<Task<void>(WebSocketPtr)> session);

}  // namespace tv::net
