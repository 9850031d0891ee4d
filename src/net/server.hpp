#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <string_view>

#include "net/http.hpp"
#include "support/result.hpp"

namespace tv::net {

struct ServerOptions {
  // Time for a request head to arrive, counted from the connection's start or the previous
  // answer; also how long an idle keep-alive connection stays open.
  std::chrono::milliseconds header_timeout{30'000};
  // Time for each body read or answer write.
  std::chrono::milliseconds io_timeout{60'000};
  std::size_t max_header_bytes = 16 * 1024;
  // The most of an HTTP/2 request body kept before its handler reads it.
  std::size_t http2_body_buffer = 2 * 1024 * 1024;
};

// One listening HTTP server on the server threads of the runtime.
class Server {
 public:
  struct Impl;

  // Binds a TCP listener on the literal address and port (address reuse on, port reuse off).
  // Fails with the system's error text ("Address already in use (os error 98)").
  static Result<std::shared_ptr<Server>> bind(std::string_view address, std::uint16_t port,
                                              ServerOptions options = {});
  ~Server();

  // The port the listener holds (the system's choice when bound to port 0).
  std::uint16_t port() const;

  // Starts accepting; every request on every connection goes to `service`.
  void start(Handler service);

  // Closes the listener (closed when this returns, so the port is free again), closes idle
  // connections, and lets connections serving a request answer it and then close. Blocks
  // briefly: call it from outside the server threads.
  void stop();

  explicit Server(std::unique_ptr<Impl> impl);

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace tv::net
