/*
 * Drives the store plugin through its commands and checks both the answers and the bytes left on
 * disk. Tests load a store by path to get a resource id and pass that id to later commands. A
 * change reaches the file after a short delay or through save, flush_all or on_exit, so most tests
 * set a delay too long to expire and compare the file around an explicit write. Commands that must
 * succeed go through call_ok; expected failures go through call, so that the error text can be
 * compared.
 */
#include "shell/store_plugin.hpp"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "common/temp_dir.hpp"
#include "plugin_call.hpp"

namespace tv::shell {
namespace {

using nlohmann::json;
using test::call;
using test::call_ok;
using test::read_file;
using test::TempDir;
using test::write_file;
using namespace std::chrono_literals;

// Never fires during a test: writes happen only when a test asks for them.
constexpr auto kNoTimer = std::chrono::hours(1);

// Lists direct children only, so a file in a subfolder shows up just as its top folder's name.
// Comparing the whole set also catches a temporary file left beside the store.
std::set<std::string> names_in(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

TEST(StorePlugin, KeepsValuesAcrossRunsInAPrettyPrintedFile) {
  TempDir dir;
  // The keys are given out of order on purpose of the later text check: json objects sort their
  // keys, so the file holds on, sizes, theme.
  const json nested = {{"theme", "dark"}, {"sizes", {1, 2.5}}, {"on", true}};
  {
    // The inner scope destroys this plugin before a second one loads the same path, so the values
    // read at the end can only come from disk.
    StorePlugin plugin(dir.path(), kNoTimer);
    json rid = call_ok(plugin, "load", {{"path", "tindravel-state.json"}});
    ASSERT_TRUE(rid.is_number_unsigned());
    // Loading an open path again gives the same id, not a second store. get_store only looks up,
    // and answers null for a path that was not loaded.
    EXPECT_EQ(call_ok(plugin, "load", {{"path", "tindravel-state.json"}, {"options", json::object()}}), rid);
    EXPECT_EQ(call_ok(plugin, "get_store", {{"path", "tindravel-state.json"}}), rid);
    EXPECT_EQ(call_ok(plugin, "get_store", {{"path", "other.json"}}), nullptr);

    EXPECT_EQ(call_ok(plugin, "set", {{"rid", rid}, {"key", "settings"}, {"value", nested}}), nullptr);
    call_ok(plugin, "set", {{"rid", rid}, {"key", "activeTabId"}, {"value", nullptr}});
    call_ok(plugin, "set", {{"rid", rid}, {"key", "gone"}, {"value", 1}});
    EXPECT_EQ(call_ok(plugin, "delete", {{"rid", rid}, {"key", "gone"}}), true);
    EXPECT_EQ(call_ok(plugin, "delete", {{"rid", rid}, {"key", "gone"}}), false);

    // get answers a pair: the value and whether the key exists.
    EXPECT_EQ(call_ok(plugin, "get", {{"rid", rid}, {"key", "settings"}}), json::array({nested, true}));
    // A key set to null exists; a missing key does not.
    EXPECT_EQ(call_ok(plugin, "get", {{"rid", rid}, {"key", "activeTabId"}}), json::array({nullptr, true}));
    EXPECT_EQ(call_ok(plugin, "get", {{"rid", rid}, {"key", "tabs"}}), json::array({nullptr, false}));
    EXPECT_EQ(call_ok(plugin, "has", {{"rid", rid}, {"key", "settings"}}), true);
    EXPECT_EQ(call_ok(plugin, "has", {{"rid", rid}, {"key", "tabs"}}), false);
    EXPECT_EQ(call_ok(plugin, "keys", {{"rid", rid}}), json({"activeTabId", "settings"}));
    EXPECT_EQ(call_ok(plugin, "values", {{"rid", rid}}), json({nullptr, nested}));
    // json::array is spelled out because a braced list of pairs that each start with a string
    // would become an object instead of an array.
    EXPECT_EQ(call_ok(plugin, "entries", {{"rid", rid}}), json::array({json::array({"activeTabId", nullptr}), json::array({"settings", nested})}));
    EXPECT_EQ(call_ok(plugin, "length", {{"rid", rid}}), 2);
    plugin.on_exit();
  }
  // Compares the raw text, which fixes the two-space indent, the sorted keys and the absence of a
  // final newline.
  EXPECT_EQ(read_file(dir / "tindravel-state.json"),
            "{\n  \"activeTabId\": null,\n  \"settings\": {\n    \"on\": true,\n    \"sizes\": [\n      1,\n"
            "      2.5\n    ],\n    \"theme\": \"dark\"\n  }\n}");

  StorePlugin again(dir.path(), kNoTimer);
  json rid = call_ok(again, "load", {{"path", "tindravel-state.json"}});
  EXPECT_EQ(call_ok(again, "get", {{"rid", rid}, {"key", "settings"}}), json::array({nested, true}));
}

TEST(StorePlugin, WritesShortlyAfterAChangeWithoutBeingAsked) {
  TempDir dir;
  StorePlugin plugin(dir.path(), 20ms);
  json rid = call_ok(plugin, "load", {{"path", "tindravel-state.json"}});
  call_ok(plugin, "set", {{"rid", rid}, {"key", "a"}, {"value", 1}});
  call_ok(plugin, "set", {{"rid", rid}, {"key", "b"}, {"value", 2}});
  std::string content;
  // Waits up to about five seconds (500 rounds of 10 ms) and stops at the first non-empty content.
  // That content must already hold both keys, so a half-written file would fail the comparison.
  for (int i = 0; i < 500 && content.empty(); ++i) {
    std::this_thread::sleep_for(10ms);
    content = read_file(dir / "tindravel-state.json");
  }
  EXPECT_EQ(content, json({{"a", 1}, {"b", 2}}).dump(2));
}

TEST(StorePlugin, WritesPendingChangesAtExitAndOnFlush) {
  TempDir dir;
  StorePlugin plugin(dir.path(), kNoTimer);
  json state = call_ok(plugin, "load", {{"path", "tindravel-state.json"}});
  // These folders do not exist yet. Loading alone must not create them; the first write after a
  // change must.
  json other = call_ok(plugin, "load", {{"path", "nested/folder/db.json"}});
  EXPECT_NE(state, other);
  call_ok(plugin, "set", {{"rid", state}, {"key", "k"}, {"value", "v"}});
  EXPECT_FALSE(std::filesystem::exists(dir / "tindravel-state.json"));
  // on_exit serves here as a way to force the write; the plugin still takes commands afterwards.
  plugin.on_exit();
  EXPECT_EQ(json::parse(read_file(dir / "tindravel-state.json")), json({{"k", "v"}}));
  // An unchanged store is not written.
  EXPECT_FALSE(std::filesystem::exists(dir / "nested/folder/db.json"));

  call_ok(plugin, "set", {{"rid", other}, {"key", "x"}, {"value", {1}}});
  ASSERT_TRUE(plugin.flush_all().ok());
  EXPECT_EQ(json::parse(read_file(dir / "nested/folder/db.json")), json({{"x", {1}}}));

  call_ok(plugin, "set", {{"rid", other}, {"key", "y"}, {"value", 2}});
  EXPECT_EQ(call_ok(plugin, "save", {{"rid", other}}), nullptr);
  EXPECT_EQ(json::parse(read_file(dir / "nested/folder/db.json")), json({{"x", {1}}, {"y", 2}}));
  EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"nested", "tindravel-state.json"}));
}

TEST(StorePlugin, AFailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile) {
  TempDir dir;
  StorePlugin plugin(dir.path(), kNoTimer);
  json rid = call_ok(plugin, "load", {{"path", "s.json"}});
  call_ok(plugin, "set", {{"rid", rid}, {"key", "old"}, {"value", "kept"}});
  call_ok(plugin, "save", {{"rid", rid}});
  const std::string before = read_file(dir / "s.json");

  // 100000 bytes cannot fit under the 4096-byte limit set below, while the store already saved
  // does, so only the new write fails.
  call_ok(plugin, "set", {{"rid", rid}, {"key", "big"}, {"value", std::string(100000, 'x')}});
  test::Answer failed;
  {
    // The limit holds for the whole process, so its scope ends right after the save; otherwise the
    // on_exit write below would fail too.
    test::FileSizeLimit limit(4096);
    failed = call(plugin, "save", {{"rid", rid}});
  }
  EXPECT_FALSE(failed.value);
  EXPECT_EQ(failed.error, "Failed to save store file " + (dir / "s.json").string() + ": File too large (os error 27)");
  EXPECT_EQ(read_file(dir / "s.json"), before);
  EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"s.json"});

  // The change is still pending and goes out with the next write.
  plugin.on_exit();
  EXPECT_EQ(json::parse(read_file(dir / "s.json")).at("big").get<std::string>().size(), 100000u);
  EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"s.json"});
}

TEST(StorePlugin, ACorruptFileIsReportedAndKeptUntilTheStoreChanges) {
  // Byte positions count from 1. The first text is 14 bytes long, so its error is at 15, just past
  // the end; in the last one the bad byte follows seven good ones and is reported at 8.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"{\"settings\": {", "not valid JSON (error at byte 15)"},
      {"", "not valid JSON (error at byte 1)"},
      {"[1, 2]", "it does not hold a JSON object"},
      {"\"text\"", "it does not hold a JSON object"},
      {"{\"a\": \"\xff\"}", "not valid JSON (error at byte 8)"},
  };
  for (const auto& [content, why] : cases) {
    SCOPED_TRACE(content);
    TempDir dir;
    const auto file = dir / "tindravel-state.json";
    write_file(file, content);
    StorePlugin plugin(dir.path(), kNoTimer);

    // The first load reports the error but still leaves an empty store behind. That is why
    // get_store then finds an id and a second load succeeds with it.
    test::Answer first = call(plugin, "load", {{"path", "tindravel-state.json"}});
    EXPECT_FALSE(first.value);
    EXPECT_EQ(first.error, "Failed to load store file " + file.string() + ": " + why);
    json rid = call_ok(plugin, "get_store", {{"path", "tindravel-state.json"}});
    EXPECT_EQ(call_ok(plugin, "load", {{"path", "tindravel-state.json"}}), rid);
    EXPECT_EQ(call_ok(plugin, "length", {{"rid", rid}}), 0);
    EXPECT_FALSE(call(plugin, "reload", {{"rid", rid}}).value);
    // Saving an unchanged store succeeds without touching the file, so the unreadable content
    // stays there until the set below makes a real change.
    call_ok(plugin, "save", {{"rid", rid}});
    plugin.on_exit();
    EXPECT_EQ(read_file(file), content);

    call_ok(plugin, "set", {{"rid", rid}, {"key", "settings"}, {"value", {{"theme", "light"}}}});
    plugin.on_exit();
    EXPECT_EQ(json::parse(read_file(file)), json({{"settings", {{"theme", "light"}}}}));
  }
}

TEST(StorePlugin, ReloadClearAndResetWorkOnTheFile) {
  TempDir dir;
  write_file(dir / "s.json", R"({"a": 1, "b": 2})");
  StorePlugin plugin(dir.path(), kNoTimer);
  json rid = call_ok(plugin, "load", {{"path", "s.json"}});
  EXPECT_EQ(call_ok(plugin, "entries", {{"rid", rid}}), json::array({json::array({"a", 1}), json::array({"b", 2})}));

  // Reload drops unsaved changes and takes the file as it is now.
  call_ok(plugin, "set", {{"rid", rid}, {"key", "unsaved"}, {"value", true}});
  write_file(dir / "s.json", R"({"c": 3})");
  EXPECT_EQ(call_ok(plugin, "reload", {{"rid", rid}}), nullptr);
  EXPECT_EQ(call_ok(plugin, "keys", {{"rid", rid}}), json({"c"}));
  plugin.on_exit();
  // The exact compact text shows that nothing was written: a write would have replaced it with the
  // indented form.
  EXPECT_EQ(read_file(dir / "s.json"), R"({"c": 3})");

  // Each round sets a key first, so that there is something to remove and the file must change to
  // an empty object.
  for (const char* command : {"clear", "reset"}) {
    call_ok(plugin, "set", {{"rid", rid}, {"key", "k"}, {"value", 1}});
    EXPECT_EQ(call_ok(plugin, command, {{"rid", rid}}), nullptr);
    EXPECT_EQ(call_ok(plugin, "length", {{"rid", rid}}), 0);
    plugin.on_exit();
    EXPECT_EQ(read_file(dir / "s.json"), "{}");
  }
}

TEST(StorePlugin, RefusesPathsOutsideTheDataFolderAndBadArguments) {
  TempDir dir;
  // The data folder is a subfolder of the temporary one, so a path that escaped by one level would
  // land where the last check can see it.
  StorePlugin plugin(dir.path() / "data", kNoTimer);
  for (const char* path : {"/etc/passwd", "../outside.json", "a/../../outside.json", "", ".", "a/..", "sub/"}) {
    SCOPED_TRACE(path);
    test::Answer a = call(plugin, "load", {{"path", path}});
    EXPECT_EQ(a.error, std::string("Invalid store path: ") + path + " (it must name a file inside the data folder)");
  }
  // Paths are compared after normalising: both spellings come down to inside.json and share one
  // id. Leaving a folder and coming back is allowed as long as the result stays inside.
  json rid = call_ok(plugin, "load", {{"path", "a/../inside.json"}});
  EXPECT_EQ(call_ok(plugin, "load", {{"path", "./inside.json"}}), rid);

  // A set without a value is refused, although an explicit null is a valid value. Arguments that
  // are not an object are reported like a missing field.
  const std::vector<std::tuple<std::string, json, std::string>> cases = {
      {"load", json::object(), "invalid args `path` for command `load`: expected a string"},
      {"get", {{"rid", rid}}, "invalid args `key` for command `get`: expected a string"},
      {"get", {{"rid", "1"}, {"key", "k"}}, "invalid args `rid` for command `get`: expected a non-negative integer"},
      {"get", {{"rid", 999}, {"key", "k"}}, "No store with resource id 999"},
      {"set", {{"rid", rid}, {"key", "k"}}, "invalid args `value` for command `set`: expected a value"},
      {"length", json::array(), "invalid args `rid` for command `length`: expected a non-negative integer"},
  };
  for (const auto& [command, args, error] : cases) {
    SCOPED_TRACE(command + " " + args.dump());
    test::Answer a = call(plugin, command, args);
    EXPECT_TRUE(a.handled);
    EXPECT_FALSE(a.value);
    EXPECT_EQ(a.error, error);
  }
  // An unknown command is not an error reply: the plugin declines it, and call returns without
  // waiting for an answer.
  EXPECT_FALSE(call(plugin, "remove", {{"rid", rid}}).handled);
  plugin.on_exit();
  EXPECT_FALSE(std::filesystem::exists(dir / "outside.json"));
}

}  // namespace
}  // namespace tv::shell
