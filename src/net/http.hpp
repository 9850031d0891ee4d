#pragma once
// The HTTP layer shared by the automation API and the collaboration relay.
//
// A service is a Handler: a coroutine that takes a Request and gives a Response. A Router
// (net/router.hpp) is the usual service; a Server (net/server.hpp) runs one on a loopback
// listener, speaking HTTP/1.0, HTTP/1.1 (keep-alive) and cleartext HTTP/2 on the same port.
//
// Serving:          auto server = Server::bind("127.0.0.1", port);  (*server)->start(
//                   [router](Request& r) { return router->handle(r); });  ...  ->stop().
// Adding a route:   router.add("GET", "/items/{id}", handler);  handler reads req.param("id").
// Adding a layer:   router.wrap(layer);  a Layer gets the request and the inner handler and
//                   decides whether and how to call it (see cors_layer, body_limit_layer).
//                   It wraps every route added before it, the wrong-method answers and the
//                   not-found answer; the last layer added runs outermost. For a layer on one
//                   route only, register with_layer(handler, layer).
// Upgrade route:    in a GET handler, `auto up = take_upgrade(req);` (net/upgrade.hpp, which
//                   includes Beast and is meant for the WebSocket files only) hands over the
//                   connection's stream, the bytes read past the request head and the raw
//                   request; the server then writes nothing more on that connection and
//                   forgets it. Only HTTP/1.1 requests can be upgraded (req.can_upgrade()).
//
// Handlers run on the server's threads; each connection stays on one thread, so what a
// connection's handlers do is never concurrent with itself. Never block in a handler: await.
#include <utility>  // before Asio: its awaitable header uses std::exchange

#include <boost/asio/awaitable.hpp>
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv::net {

template <class T>
using Task = boost::asio::awaitable<T>;

// Header names are kept in lower case; values as received.
using HeaderList = std::vector<std::pair<std::string, std::string>>;

// The outcome of reading a request body.
struct BodyRead {
  enum class Outcome { Ok, TooLarge, Failed };
  Outcome outcome = Outcome::Ok;
  std::string bytes;  // the whole body when Ok
  std::string error;  // "length limit exceeded" for TooLarge, the transport's text for Failed
};

// How a connection delivers a request's body and hands itself over; one per request.
class RequestSource {
 public:
  virtual ~RequestSource() = default;
  virtual Task<BodyRead> read_body(std::size_t limit) = 0;
  virtual bool can_upgrade() const { return false; }
};

class Request {
 public:
  std::string method;  // as sent, e.g. "GET"
  std::string target;  // as sent, query included
  int version = 11;    // 10, 11 or 20
  HeaderList headers;
  // Path parameters by name, still percent-encoded, filled by the router.
  HeaderList params;
  // The most a body reader takes; set by body_limit_layer.
  std::size_t body_limit = std::numeric_limits<std::size_t>::max();
  RequestSource* source = nullptr;

  // The target without its query.
  std::string_view path() const;
  // The first value of a header; `name` in lower case.
  std::optional<std::string_view> header(std::string_view name) const;
  std::optional<std::string_view> param(std::string_view name) const;

  // Reads the whole body, refusing more than body_limit bytes. Call at most once.
  Task<BodyRead> read_body();
  bool can_upgrade() const { return source && source->can_upgrade(); }
};

struct Response {
  int status = 200;
  HeaderList headers;  // names in lower case
  std::string body;

  static Response empty(int status);
  static Response text(int status, std::string body);  // text/plain; charset=utf-8
  static Response json(int status, std::string body);  // application/json

  const std::string* header(std::string_view name) const;
  void set_header(std::string name, std::string value);  // replaces every header of that name
  void add_header(std::string name, std::string value);
};

using Handler = std::function<Task<Response>(Request&)>;
using Layer = std::function<Task<Response>(Request&, const Handler& next)>;

// A handler that runs `layer` around `inner`.
Handler with_layer(Handler inner, Layer layer);

}  // namespace tv::net
