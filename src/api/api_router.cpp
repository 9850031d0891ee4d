/*
 * Builds the one handler that serves the automation API. The health and index answers are made
 * here, the other routes come from add_bridged_routes with the given state, and the layers are
 * then wrapped around the whole router.
 */
#include "api/api_router.hpp"

#include "api/bridged_routes.hpp"
#include "api/catalogue.hpp"
#include "api/token.hpp"
#include "support/app_info.hpp"

namespace tv::api {
namespace {

net::Task<net::Response> api_health(net::Request&) {
  co_return net::Response::json(200, R"({"service":"Tindravel API","status":"running","version":"2.0.0"})");
}

net::Task<net::Response> build_api_index(net::Request&) { co_return net::Response::json(200, api_index_json()); }

}  // namespace

net::Handler build_api_router(ApiState state) {
  auto router = std::make_shared<net::Router>();
  router->add("GET", "/", api_health);
  router->add("GET", "/api", build_api_index);
  router->add("GET", "/api/health", api_health);
  add_bridged_routes(*router, state);
  // The wraps run from the innermost layer to the outermost, so their order matters.
  router->wrap(token_layer());
  router->wrap(net::body_limit_layer(kApiBodyLimit));
  router->wrap(net::cors_layer({{kApiAllowedOrigins.begin(), kApiAllowedOrigins.end()}, "GET,POST,OPTIONS"}));
  // The handler shares ownership of the router, which keeps the routes alive after this function
  // returns.
  return [router](net::Request& req) { return router->handle(req); };
}

}  // namespace tv::api
