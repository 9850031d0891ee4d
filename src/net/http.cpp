/*
 * Implements the request and response helpers that handlers use. Header and parameter lookups
 * share one linear search that returns the first match, and body reads go through the connection's
 * RequestSource with the limit a layer may have set.
 */
#include "net/http.hpp"

namespace tv::net {

std::string_view Request::path() const {
  std::string_view t = target;
  // Without a '?' find gives npos and substr returns the whole target; "/items?x=1" gives
  // "/items".
  return t.substr(0, t.find('?'));
}

namespace {

const std::string* find_header(const HeaderList& list, std::string_view name) {
  for (const auto& [k, v] : list)
    if (k == name) return &v;
  return nullptr;
}

}  // namespace

std::optional<std::string_view> Request::header(std::string_view name) const {
  const std::string* v = find_header(headers, name);
  if (!v) return std::nullopt;
  // A view into the stored string: it is valid only while the header list is unchanged.
  return std::string_view(*v);
}

std::optional<std::string_view> Request::param(std::string_view name) const {
  const std::string* v = find_header(params, name);
  if (!v) return std::nullopt;
  return std::string_view(*v);
}

Task<BodyRead> Request::read_body() {
  // A request without a connection behind it reads as an empty body with outcome Ok.
  if (!source) co_return BodyRead{};
  co_return co_await source->read_body(body_limit);
}

Response Response::empty(int status) { return Response{status, {}, {}}; }

Response Response::text(int status, std::string body) {
  return Response{status, {{"content-type", "text/plain; charset=utf-8"}}, std::move(body)};
}

Response Response::json(int status, std::string body) {
  return Response{status, {{"content-type", "application/json"}}, std::move(body)};
}

const std::string* Response::header(std::string_view name) const { return find_header(headers, name); }

void Response::set_header(std::string name, std::string value) {
  std::erase_if(headers, [&](const auto& h) { return h.first == name; });
  headers.emplace_back(std::move(name), std::move(value));
}

void Response::add_header(std::string name, std::string value) {
  headers.emplace_back(std::move(name), std::move(value));
}

Handler with_layer(Handler inner, Layer layer) {
  // The layer receives `inner` by reference, so the returned handler must outlive the task it
  // gives.
  return [inner = std::move(inner), layer = std::move(layer)](Request& req) { return layer(req, inner); };
}

}  // namespace tv::net
