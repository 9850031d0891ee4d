#include "api/bridged_routes.hpp"

#include <string>
#include <variant>

#include "api/body.hpp"
#include "support/percent_decode.hpp"
#include "support/utf8.hpp"

namespace tv::api {
namespace {

using nlohmann::json;

// One bridged route: its action, what it takes from the request, and whether a successful
// exchange answers 201.
struct Route {
  const char* method;
  const char* path;
  const char* action;        // nullptr: the body's `action`
  const BodyRecord* record;  // nullptr: the body is never read
  bool tab_id;               // the path's {id} goes to the page as `tabId`
  bool created;
};

const Route kRoutes[] = {
    {"GET", "/api/state", "getState", nullptr, false, false},
    {"GET", "/api/tree", "getTree", nullptr, false, false},
    {"POST", "/api/tree/refresh", "refreshTree", nullptr, false, false},
    {"POST", "/api/workspace/open", "openWorkspace", &kPathBody, false, false},
    {"POST", "/api/files/open", "openFile", &kPathBody, false, false},
    {"POST", "/api/files", "createFile", &kCreateFileBody, false, true},
    {"POST", "/api/notes", "createNote", nullptr, false, true},
    {"POST", "/api/folders", "createFolder", &kCreateFolderBody, false, true},
    {"POST", "/api/save", "saveActive", nullptr, false, false},
    {"POST", "/api/save-all", "saveAll", nullptr, false, false},
    {"POST", "/api/entries/rename", "rename", &kRenameBody, false, false},
    {"POST", "/api/entries/move", "move", &kMoveBody, false, false},
    {"POST", "/api/entries/delete", "delete", &kPathBody, false, false},
    {"GET", "/api/content", "getContent", nullptr, false, false},
    {"GET", "/api/tabs/{id}/content", "getContent", nullptr, true, false},
    {"POST", "/api/tabs/{id}/content", "setContent", &kContentBody, true, false},
    {"POST", "/api/tabs/{id}/caret", "setCaret", &kCaretBody, true, false},
    {"POST", "/api/tabs/{id}/outline", "setOutline", &kOutlineBody, true, false},
    {"POST", "/api/tabs/{id}/activate", "setActiveTab", nullptr, true, false},
    {"POST", "/api/tabs/{id}/close", "closeTab", nullptr, true, false},
    {"POST", "/api/ui/find-replace", "setFindReplaceOpen", &kOpenBody, false, false},
    {"POST", "/api/ui/quick-open", "setQuickOpenOpen", &kOpenBody, false, false},
    {"POST", "/api/ui/quick-open/query", "setQuickOpenQuery", &kQueryBody, false, false},
    {"POST", "/api/action", nullptr, &kActionRequest, false, false},
};

// The content type is looked at before any byte of the body is read.
net::Task<std::variant<json, BodyRejection>> read_json_body(const BodyRecord& record, net::Request& req) {
  if (auto refused = refuse_content_type(req.header("content-type"))) co_return std::move(*refused);
  net::BodyRead read = co_await req.read_body();
  if (read.outcome != net::BodyRead::Outcome::Ok) {
    co_return refuse_unbuffered(read.outcome == net::BodyRead::Outcome::TooLarge, read.error);
  }
  co_return parse_json_body(record, read.bytes);
}

// The frame every bridged route follows: tab id, then JSON body, then params, then the bridge.
// A route that names no record never reads its body, whatever it holds.
net::Task<net::Response> handle(ApiState state, const Route* route, net::Request& req) {
  json params = json::object();
  if (route->tab_id) {
    std::string id = percent_decode(req.param("id").value_or(""));
    if (!is_valid_utf8(id)) co_return net::Response::text(400, "Invalid URL: Invalid UTF-8 in `id`");
    params["tabId"] = std::move(id);
  }
  std::string action = route->action ? route->action : "";
  if (route->record) {
    auto body = co_await read_json_body(*route->record, req);
    if (const auto* refused = std::get_if<BodyRejection>(&body)) {
      co_return net::Response::text(refused->status, refused->text);
    }
    auto& fields = std::get<json>(body);
    if (!route->action) {
      action = fields["action"].get<std::string>();
      params = std::move(fields["params"]);
    } else {
      for (auto& [key, value] : fields.items()) params[key] = std::move(value);
    }
  }
  co_return co_await request_frontend_action(std::move(state), std::move(action), std::move(params), route->created);
}

}  // namespace

void add_bridged_routes(net::Router& router, const ApiState& state) {
  for (const Route& route : kRoutes) {
    router.add(route.method, route.path, [state, r = &route](net::Request& req) { return handle(state, r, req); });
  }
}

}  // namespace tv::api
