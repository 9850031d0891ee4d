#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "net/http.hpp"

namespace tv::net {

// Routes by exact path and method. A pattern is "/" or "/seg/seg/..."; a segment written
// "{name}" matches one whole segment of the request path (the empty one included), matched
// before percent-decoding and without the query. A literal segment matches byte for byte.
// A GET handler also serves HEAD (the server drops the body). A path with no handler for the
// method gets the wrong-method answer (405, empty body) and, on whatever comes back through
// the layers, an "allow" header listing the path's methods ("GET,HEAD,POST"); a path no route
// takes gets the not-found answer (404, empty body).
class Router {
 public:
  Router();

  void add(std::string_view method, std::string_view pattern, Handler handler);
  // Wraps every handler added so far, every wrong-method answer and the not-found answer.
  void wrap(const Layer& layer);

  Task<Response> handle(Request& req) const;

 private:
  struct Route {
    std::vector<std::string> segments;  // "{name}" marks a parameter
    std::vector<std::pair<std::string, Handler>> methods;
    Handler wrong_method;
    std::string allow;
  };
  const Route* match(Request& req) const;

  std::vector<Route> routes_;
  Handler not_found_;
};

// Cross-origin rules: a request whose "origin" is one of `allowed_origins` (byte for byte)
// gets "access-control-allow-origin" with it; every answer gets the standard "vary" list;
// OPTIONS is answered 200 at once with "access-control-allow-methods" set to `methods`.
struct CorsSettings {
  std::vector<std::string> allowed_origins;
  std::string methods;  // e.g. "GET,POST,OPTIONS"
};
Layer cors_layer(CorsSettings settings);

// Records the most bytes a body reader of the request may take.
Layer body_limit_layer(std::size_t limit);

}  // namespace tv::net
