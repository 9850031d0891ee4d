#include "api/bridged_routes.hpp"

namespace tv::api {
namespace {

net::Handler plain(const ApiState& state, const char* action, bool created = false) {
  return [state, action, created](net::Request&) {
    return request_frontend_action(state, action, nlohmann::json::object(), created);
  };
}

}  // namespace

void add_bridged_routes(net::Router& router, const ApiState& state) {
  router.add("GET", "/api/state", plain(state, "getState"));
  router.add("GET", "/api/tree", plain(state, "getTree"));
  router.add("POST", "/api/tree/refresh", plain(state, "refreshTree"));
  router.add("POST", "/api/notes", plain(state, "createNote", true));
  router.add("POST", "/api/save", plain(state, "saveActive"));
  router.add("POST", "/api/save-all", plain(state, "saveAll"));
  router.add("GET", "/api/content", plain(state, "getContent"));
}

}  // namespace tv::api
