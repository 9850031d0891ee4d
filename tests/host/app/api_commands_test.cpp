/*
 * Runs the commands registered by add_api_commands through a dispatcher and compares values and
 * error texts exactly. The one test is a sequence on a single app: api_respond fails before the
 * first start, api_start creates the state it needs, and api_stop succeeds once and then fails.
 * The token must stay the same through all of it.
 */
#include <gtest/gtest.h>

#include "api/bridge.hpp"
#include "app/commands.hpp"
#include "common/test_app.hpp"

namespace tv::app {
namespace {

using nlohmann::json;
using test::TestApp;
using test::TestReply;

// One of the two is expected to be set. A command that succeeds with null has a value of
// json(nullptr), which is not the same as nullopt.
struct Outcome {
  std::optional<json> value;
  std::optional<std::string> error;
};

Outcome run(const Dispatcher& d, const std::shared_ptr<TestApp>& app, const std::string& name, json args) {
  auto reply = std::make_shared<TestReply>();
  // EXPECT is used because ASSERT works only in functions that return void.
  EXPECT_TRUE(d.dispatch(test::make_call(app, name, std::move(args), reply)));
  EXPECT_TRUE(reply->wait());
  return {reply->value(), reply->error()};
}

TEST(ApiCommands, ArgumentsAndAnswers) {
  Dispatcher d;
  add_api_commands(d);
  auto app = std::make_shared<TestApp>();

  // Before any start there is no pending map to answer into.
  auto early = run(d, app, "api_respond", {{"requestId", "api-1-1"}, {"result", nullptr}});
  EXPECT_EQ(early.error, "state not managed for field `state` on command `api_respond`. You must register the "
                         "state with the application before using this command");

  // 65536 is one above the largest u16. A whole number out of range is an "invalid value", a
  // fraction or a string an "invalid type".
  const std::vector<std::pair<json, std::string>> bad_ports = {
      {65536, "invalid value: integer `65536`, expected u16"},
      {-1, "invalid value: integer `-1`, expected u16"},
      {1.5, "invalid type: floating point `1.5`, expected u16"},
      {"80", "invalid type: string \"80\", expected u16"},
  };
  for (const auto& [port, reason] : bad_ports)
    EXPECT_EQ(run(d, app, "api_start", {{"port", port}}).error, "invalid args `port` for command `api_start`: " + reason);
  EXPECT_TRUE(app->events().empty());

  auto token = run(d, app, "get_api_token", {{"ignored", 1}});
  ASSERT_TRUE(token.value);
  EXPECT_EQ(token.value->get<std::string>().size(), 64u);
  EXPECT_EQ(run(d, app, "get_api_token", json::object()).value, token.value);

  // Port 0 lets the system choose a free port, so the message is checked against the port that
  // api_status reports.
  auto started = run(d, app, "api_start", {{"port", 0}});
  ASSERT_TRUE(started.value) << *started.error;
  auto status = run(d, app, "api_status", json::object()).value;
  EXPECT_EQ((*status)["running"], true);
  EXPECT_EQ(*started.value, "API server running on http://127.0.0.1:" + (*status)["port"].dump());

  // A missing result is an error, whereas an explicit null is accepted further down.
  EXPECT_EQ(run(d, app, "api_respond", {{"requestId", "api-1-1"}}).error,
            "invalid args `result` for command `api_respond`: command api_respond missing required key result");
  EXPECT_EQ(run(d, app, "api_respond", {{"requestId", 5}, {"result", 1}}).error,
            "invalid args `requestId` for command `api_respond`: invalid type: integer `5`, expected a string");

  // A waiting request gets the page's answer through the command.
  auto slot = std::make_shared<api::ReplySlot>();
  auto pending = app->state().get<api::PendingRequests>();
  std::string id = pending->insert(slot);
  EXPECT_EQ(run(d, app, "api_respond", {{"requestId", id}, {"result", {{"ok", true}}}}).value, json(nullptr));
  EXPECT_EQ(pending->size(), 0u);
  EXPECT_FALSE(slot->send(1));  // already answered
  // The id is no longer waiting, yet a late answer is not an error for the page.
  EXPECT_EQ(run(d, app, "api_respond", {{"requestId", id}, {"result", nullptr}}).value, json(nullptr));

  EXPECT_EQ(run(d, app, "api_stop", json::object()).value, json("API server stopped"));
  EXPECT_EQ(run(d, app, "api_stop", json::object()).error, "API server not running");
  EXPECT_EQ(run(d, app, "get_api_token", json::object()).value, token.value);
}

}  // namespace
}  // namespace tv::app
