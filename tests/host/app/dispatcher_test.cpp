/*
 * Checks how the dispatcher reads arguments and words its errors, without running any real
 * command. echo_dispatcher() gives a few command names bodies that return what they read, so a row
 * can compare the decoded values directly. Each call goes through dispatch() with a TestReply,
 * which records the value or error and how many times it was answered. The last test covers names
 * for which dispatch() must return false.
 */
#include "app/dispatcher.hpp"

#include <gtest/gtest.h>

#include "common/test_app.hpp"

namespace tv::app {
namespace {

using nlohmann::json;
using test::TestApp;
using test::TestReply;

// The 7 appears in an answer only if the body really got hold of the managed object.
struct Managed {
  int value = 7;
};

// A dispatcher whose every command echoes the arguments it reads, the way the real bodies read them.
Dispatcher echo_dispatcher() {
  Dispatcher d;
  // Wraps a reading function so that it returns Result<json>. The bodies handle no errors
  // themselves; a bad argument has to surface through the reader and the dispatcher.
  auto echo = [](auto read) { return [read](const ArgReader& a) -> Result<json> { return read(a); }; };
  d.set_body("fs_read_file_capped", echo([](const ArgReader& a) {
               return json{a.text("path"), a.u64("maxBytes"), a.managed<Managed>("roots")->value};
             }));
  // Values in braces are evaluated from left to right, so sourcePath is read before
  // destinationPath. The table relies on this when it expects the first bad argument to be
  // reported; function-call parentheses would not guarantee the order.
  d.set_body("fs_move_path",
             echo([](const ArgReader& a) { return json{a.text("sourcePath"), a.text("destinationPath")}; }));
  d.set_body("fs_write_file_bytes", echo([](const ArgReader& a) { return json(a.bytes("contents")); }));
  d.set_body("git_resolve_repo", echo([](const ArgReader& a) { return json(a.optional_text("path").value_or("<none>")); }));
  // Testing the optional itself keeps port 0 apart from no port: 0 is echoed as 0 and only an
  // absent port gives "<default>".
  d.set_body("api_start", echo([](const ArgReader& a) {
               auto p = a.optional_u16("port");
               return p ? json(*p) : json("<default>");
             }));
  // any() accepts null as a value but still demands that the key exists. The state is read last,
  // so argument errors would come before a missing state.
  d.set_body("api_respond", echo([](const ArgReader& a) {
               return json{a.text("requestId"), a.any("result"), a.managed<Managed>("state")->value};
             }));
  d.set_body("api_status", echo([](const ArgReader&) { return json("status"); }));
  return d;
}

// A row expects either a value with an empty error, or nullopt with the exact message.
struct Case {
  const char* name;
  std::optional<json> args;  // nullopt: raw bytes
  bool manage_state;
  std::optional<json> value;
  std::string error;
};

TEST(Dispatcher, ReadsArgumentsWithExactMessages) {
  // Braces around key-value pairs build a JSON object, other braces an array, so json{"/a", 10, 7}
  // is the echoed list. The numeric rows sit outside their types' ranges: 256 does not fit u8,
  // 70000 does not fit u16, and -1 fits no unsigned type.
  const std::vector<Case> cases = {
      {"fs_read_file_capped", json{{"path", "/a"}, {"maxBytes", 10}}, true, json{"/a", 10, 7}, ""},
      {"fs_read_file_capped", json{{"path", "/a"}}, true, std::nullopt,
       "invalid args `maxBytes` for command `fs_read_file_capped`: command fs_read_file_capped missing required key maxBytes"},
      {"fs_read_file_capped", json{{"path", "/a"}, {"maxBytes", -1}}, true, std::nullopt,
       "invalid args `maxBytes` for command `fs_read_file_capped`: invalid value: integer `-1`, expected u64"},
      {"fs_read_file_capped", json{{"path", "/a"}, {"maxBytes", 1.5}}, true, std::nullopt,
       "invalid args `maxBytes` for command `fs_read_file_capped`: invalid type: floating point `1.5`, expected u64"},
      {"fs_read_file_capped", json{{"path", 3}, {"maxBytes", 1}}, true, std::nullopt,
       "invalid args `path` for command `fs_read_file_capped`: invalid type: integer `3`, expected a string"},
      // The first bad argument is the one reported.
      {"fs_move_path", json{{"sourcePath", false}}, true, std::nullopt,
       "invalid args `sourcePath` for command `fs_move_path`: invalid type: boolean `false`, expected a string"},
      {"fs_move_path", json{{"sourcePath", "a"}, {"destinationPath", "b"}, {"extra", 1}}, true, json{"a", "b"}, ""},
      {"fs_move_path", std::nullopt, true, std::nullopt,
       "invalid args `sourcePath` for command `fs_move_path`: command fs_move_path expected a value for key sourcePath but the IPC call used a bytes payload"},
      {"fs_write_file_bytes", json{{"contents", {0, 255}}}, true, json{0, 255}, ""},
      {"fs_write_file_bytes", json{{"contents", {1, 256}}}, true, std::nullopt,
       "invalid args `contents` for command `fs_write_file_bytes`: invalid value: integer `256`, expected u8"},
      {"fs_write_file_bytes", json{{"contents", "ab"}}, true, std::nullopt,
       "invalid args `contents` for command `fs_write_file_bytes`: invalid type: string \"ab\", expected a sequence"},
      {"git_resolve_repo", json::object(), true, json("<none>"), ""},
      {"git_resolve_repo", json{{"path", nullptr}}, true, json("<none>"), ""},
      {"git_resolve_repo", json{{"path", 5}}, true, std::nullopt,
       "invalid args `path` for command `git_resolve_repo`: invalid type: integer `5`, expected a string"},
      {"api_start", json::object(), true, json("<default>"), ""},
      {"api_start", json{{"port", 0}}, true, json(0), ""},
      {"api_start", json{{"port", 70000}}, true, std::nullopt,
       "invalid args `port` for command `api_start`: invalid value: integer `70000`, expected u16"},
      {"api_start", json{{"port", -1}}, true, std::nullopt,
       "invalid args `port` for command `api_start`: invalid value: integer `-1`, expected u16"},
      {"api_respond", json{{"requestId", "r"}, {"result", nullptr}}, true, json{"r", nullptr, 7}, ""},
      {"api_respond", json{{"requestId", "r"}}, true, std::nullopt,
       "invalid args `result` for command `api_respond`: command api_respond missing required key result"},
      {"api_respond", json{{"requestId", "r"}, {"result", 1}}, false, std::nullopt,
       "state not managed for field `state` on command `api_respond`. You must register the state with the "
       "application before using this command"},
      // A command without arguments never looks at them.
      {"api_status", std::nullopt, false, json("status"), ""},
  };
  const Dispatcher d = echo_dispatcher();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + (c.args ? c.args->dump() : "<bytes>"));
    // A fresh app per row keeps an object managed for one row from hiding the "state not managed"
    // error in another.
    auto app = std::make_shared<TestApp>();
    if (c.manage_state) app->state().manage(std::make_shared<Managed>());
    auto reply = std::make_shared<TestReply>();
    ASSERT_TRUE(d.dispatch(test::make_call(app, c.name, c.args, reply)));
    ASSERT_TRUE(reply->wait());
    EXPECT_EQ(reply->value(), c.value);
    // No error counts as "", which is what the successful rows hold.
    EXPECT_EQ(reply->error().value_or(""), c.error);
    // Exactly one answer is allowed, on the error path as well.
    EXPECT_EQ(reply->answers(), 1);
  }
}

TEST(Dispatcher, LeavesUnknownNamesUnhandled) {
  const Dispatcher d = echo_dispatcher();
  auto app = std::make_shared<TestApp>();
  // Names must match exactly: other case, a trailing space, a mere prefix and an added underscore
  // all fail.
  for (const char* name : {"API_STATUS", "api_status ", "api", "fs_list_tree_", "", "fs_list_tree"}) {
    auto reply = std::make_shared<TestReply>();
    // fs_list_tree is a command, but one without a body is not handled either.
    EXPECT_FALSE(d.dispatch(test::make_call(app, name, json::object(), reply))) << name;
    // Returning false must leave the reply untouched, so that the caller can still answer it.
    EXPECT_FALSE(reply->answered());
  }
}

}  // namespace
}  // namespace tv::app
