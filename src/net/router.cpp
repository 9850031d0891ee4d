#include "net/router.hpp"

#include <algorithm>

namespace tv::net {
namespace {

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
    route.wrong_method = with_layer(std::move(route.wrong_method), layer);
  }
  not_found_ = with_layer(std::move(not_found_), layer);
}

const Router::Route* Router::match(Request& req) const {
  auto segments = split_path(req.path());
  const Route* best = nullptr;
  std::size_t best_literals = 0;
  for (const auto& route : routes_) {
    if (route.segments.size() != segments.size()) continue;
    std::size_t literals = 0;
    bool ok = true;
    for (std::size_t i = 0; ok && i < segments.size(); ++i) {
      if (is_param(route.segments[i])) continue;
      ok = route.segments[i] == segments[i];
      ++literals;
    }
    if (ok && (!best || literals > best_literals)) best = &route, best_literals = literals;
  }
  if (best) {
    req.params.clear();
    for (std::size_t i = 0; i < segments.size(); ++i)
      if (is_param(best->segments[i]))
        req.params.emplace_back(best->segments[i].substr(1, best->segments[i].size() - 2), std::move(segments[i]));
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
