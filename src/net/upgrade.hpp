#pragma once
// Taking over a connection for a protocol upgrade (WebSocket). Includes Beast: for the
// files that speak the upgraded protocol only.
#include <utility>

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/message.hpp>
#include <optional>

#include "net/http.hpp"

namespace tv::net {

struct Upgrade {
  boost::beast::tcp_stream stream;  // on the connection's thread; no time-out set
  boost::beast::flat_buffer buffer;  // bytes already read past the request head
  boost::beast::http::request<boost::beast::http::empty_body> request;
};

// Takes the connection of an HTTP/1.1 request out of the server. From then on the server
// writes nothing on it, whatever the handler returns, and no longer stops it. nullopt when
// the request cannot be upgraded (HTTP/2, HTTP/1.0, or already taken).
std::optional<Upgrade> take_upgrade(Request& req);

}  // namespace tv::net
