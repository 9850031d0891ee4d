/*
 * Stores routes as lists of path segments and picks a handler in two steps: first the route by
 * path, then the method within it. Patterns are split once, when added, while request paths are
 * walked in place. Layers wrap the stored handlers themselves, so they must be applied after the
 * routes they should cover. The two layer factories at the end set the body limit and the
 * cross-origin headers around the next handler.
 */
#include "net/router.hpp"

#include <algorithm>

namespace tv::net {
namespace {

// Keeps empty segments: "/" gives one empty segment and "/a/" gives "a" and "", so a trailing
// slash makes a different route. A pattern without the leading slash gives no segments, and such a
// route matches no path.
std::vector<std::string> split_path(std::string_view path) {
  std::vector<std::string> out;
  if (path.empty() || path.front() != '/') return out;
  path.remove_prefix(1);
  for (;;) {
    auto slash = path.find('/');
    out.emplace_back(path.substr(0, slash));
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return out;
}

bool is_param(const std::string& segment) {
  return segment.size() >= 2 && segment.front() == '{' && segment.back() == '}';
}

Handler answer(int status) {
  return [status](Request&) -> Task<Response> { co_return Response::empty(status); };
}

}  // namespace

Router::Router() : not_found_(answer(404)) {}

void Router::add(std::string_view method, std::string_view pattern, Handler handler) {
  auto segments = split_path(pattern);
  // Parameter names count in this comparison: "/a/{x}" and "/a/{y}" become two routes, and the one
  // added first takes the requests.
  auto it = std::find_if(routes_.begin(), routes_.end(), [&](const Route& r) { return r.segments == segments; });
  if (it == routes_.end()) {
    routes_.push_back(Route{std::move(segments), {}, answer(405), {}});
    it = std::prev(routes_.end());
  }
  auto add_method = [&](std::string_view name, Handler h) {
    it->methods.emplace_back(std::string(name), std::move(h));
    if (!it->allow.empty()) it->allow += ',';
    it->allow += name;
  };
  add_method(method, handler);
  if (method == "GET") add_method("HEAD", std::move(handler));
}

void Router::wrap(const Layer& layer) {
  for (auto& route : routes_) {
    for (auto& [name, h] : route.methods) h = with_layer(std::move(h), layer);
    // Wrapping the wrong-method answer too lets cors_layer answer OPTIONS on a path that has no
    // OPTIONS handler.
    route.wrong_method = with_layer(std::move(route.wrong_method), layer);
  }
  not_found_ = with_layer(std::move(not_found_), layer);
}

namespace {

// Whether `path` has the route's segments; `params` gets the parameter segments when it has.
bool matches(const std::vector<std::string>& segments, std::string_view path,
             std::vector<std::string_view>* params, std::size_t& literals) {
  if (path.empty() || path.front() != '/') return false;
  literals = 0;
  std::size_t pos = 1;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if (pos > path.size()) return false;
    std::size_t end = std::min(path.find('/', pos), path.size());
    std::string_view seg = path.substr(pos, end - pos);
    if (is_param(segments[i])) {
      if (params) params->push_back(seg);
    } else if (segments[i] != seg) {
      return false;
    } else {
      ++literals;
    }
    pos = end + 1;
  }
  // Each segment moves pos one past its slash or the end. With two segments, "/a/b" takes pos
  // through 1, 3 and 5, its size plus one, so nothing is left over; "/a/b/c" stops at 5 of 7 and
  // is refused.
  return pos == path.size() + 1;
}

}  // namespace

const Router::Route* Router::match(Request& req) const {
  const std::string_view path = req.path();
  const Route* best = nullptr;
  std::size_t best_literals = 0;
  for (const auto& route : routes_) {
    std::size_t literals = 0;
    // More literal segments win, and the strict comparison leaves a tie to the route added first:
    // "/a/b" beats "/a/{x}" for "/a/b" by 2 to 1.
    if (matches(route.segments, path, nullptr, literals) && (!best || literals > best_literals))
      best = &route, best_literals = literals;
  }
  if (best) {
    std::vector<std::string_view> values;
    matches(best->segments, path, &values, best_literals);
    req.params.clear();
    std::size_t v = 0;
    for (const auto& seg : best->segments)
      if (is_param(seg)) req.params.emplace_back(seg.substr(1, seg.size() - 2), std::string(values[v++]));
  }
  return best;
}

Task<Response> Router::handle(Request& req) const {
  const Route* route = match(req);
  if (!route) co_return co_await not_found_(req);
  for (const auto& [name, h] : route->methods)
    if (name == req.method) co_return co_await h(req);
  Response res = co_await route->wrong_method(req);
  if (!res.header("allow")) res.add_header("allow", route->allow);
  co_return res;
}

Layer body_limit_layer(std::size_t limit) {
  return [limit](Request& req, const Handler& next) -> Task<Response> {
    req.body_limit = limit;
    co_return co_await next(req);
  };
}

Layer cors_layer(CorsSettings settings) {
  return [settings = std::move(settings)](Request& req, const Handler& next) -> Task<Response> {
    static const std::string kVary = "origin, access-control-request-method, access-control-request-headers";
    std::optional<std::string> allow_origin;
    if (auto origin = req.header("origin")) {
      for (const auto& o : settings.allowed_origins)
        if (o == *origin) allow_origin = o;
    }
    if (req.method == "OPTIONS") {
      Response res = Response::empty(200);
      res.add_header("vary", kVary);
      if (allow_origin) res.add_header("access-control-allow-origin", *allow_origin);
      res.add_header("access-control-allow-methods", settings.methods);
      co_return res;
    }
    Response res = co_await next(req);
    res.add_header("vary", kVary);
    if (allow_origin) res.set_header("access-control-allow-origin", *allow_origin);
    co_return res;
  };
}

}  // namespace tv::net
