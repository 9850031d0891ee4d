/*
 * Connects the page's API commands to the server's lifecycle, its token and the requests waiting
 * for the page's answer. Arguments are read before any work starts, so a bad one changes nothing.
 */
#include "api/bridge.hpp"
#include "api/lifecycle.hpp"
#include "api/token.hpp"
#include "app/commands.hpp"

namespace tv::app {
namespace {

Result<nlohmann::json> text_reply(Result<std::string> r) {
  if (!r) return fail(r.error());
  return nlohmann::json(std::move(*r));
}

}  // namespace

void add_api_commands(Dispatcher& d) {
  d.set_body("get_api_token", [](const ArgReader&) { return text_reply(api::api_token()); });
  d.set_body("api_start", [](const ArgReader& a) {
    auto port = a.optional_u16("port");
    return text_reply(api::start_api_server(port, a.app()));
  });
  d.set_body("api_stop", [](const ArgReader& a) { return text_reply(api::stop_api_server(a.app())); });
  d.set_body("api_status", [](const ArgReader&) -> Result<nlohmann::json> { return api::api_status(); });
  d.set_body("api_respond", [](const ArgReader& a) -> Result<nlohmann::json> {
    auto id = a.text("requestId");
    // Read with any, so a null result is passed on as an answer; a missing key still fails.
    auto result = a.any("result");
    // Starting the server registers this state; while it is unregistered, managed throws and the
    // call is rejected.
    auto pending = a.managed<api::PendingRequests>("state");
    api::api_respond(*pending, id, std::move(result));
    return nlohmann::json(nullptr);
  });
}

}  // namespace tv::app
