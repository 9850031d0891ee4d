// The file commands as the page calls them: through the dispatcher with injected roots.
#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "app/commands.hpp"
#include "common/test_app.hpp"
#include "temp_workspace.hpp"

namespace tv::workspace::test {
namespace {

using nlohmann::json;
using tv::test::TestApp;
using tv::test::TestReply;

// Calls commands by name with JSON arguments, so argument checks and rejection texts are tested
// along with the file work. Roots are not managed in SetUp; a test that needs them calls
// manage_roots() first, and one test leaves that out on purpose. App and dispatcher live as long
// as the test, so a root registered by one call holds for the calls after it.
class Commands : public TempWorkspace {
 protected:
  void SetUp() override {
    TempWorkspace::SetUp();
    app::install_commands(dispatcher);
  }
  // The reply of one call: its value, or its rejection message as a string.
  std::pair<std::optional<json>, std::optional<std::string>> call(const std::string& name, json args) {
    // Shared, because the call holds the reply too, and it is read here after the dispatch has
    // returned.
    auto reply = std::make_shared<TestReply>();
    // EXPECT rather than ASSERT: a gtest ASSERT returns without a value, which this function
    // cannot do.
    EXPECT_TRUE(dispatcher.dispatch(tv::test::make_call(app, name, std::move(args), reply))) << name;
    EXPECT_TRUE(reply->answered()) << name << " must answer before the dispatcher returns";
    return {reply->value(), reply->error()};
  }
  // The roots start out empty: even the test's own folder is denied until "fs_register_root" has
  // run.
  void manage_roots() { app->state().manage(std::make_shared<WorkspaceRoots>()); }

  std::shared_ptr<TestApp> app = std::make_shared<TestApp>();
  app::Dispatcher dispatcher;
};

// The rows run in order on one workspace and build on each other: note.md is denied, read once its
// root is registered, moved to made/note.md and then listed there. Reordering or removing a row
// can break later ones.
TEST_F(Commands, AnswerEveryCommandWithItsValueOrMessage) {
  manage_roots();
  const std::string W = ws.string();
  write_file(ws / "note.md", "hello");
  // A write answers what "fs_file_info" then tells of the file it wrote.
  const json as_file_info = "as fs_file_info";
  struct Row {
    std::string name;
    json args;
    // json(nullptr) is a command that answered null; nullopt is one that gave no value because it
    // was rejected.
    std::optional<json> value;
    // Empty means the call must succeed, and then the value above must be set, since the loop
    // dereferences it.
    std::string error;
  } rows[] = {
      {"fs_read_file", {{"path", W + "/note.md"}}, std::nullopt,
       "Access denied: path is outside the workspace (" + W + "/note.md)"},
      {"fs_register_root", {{"rootPath", W}}, json(nullptr), ""},
      {"fs_read_file", {{"path", W + "/note.md"}}, json("hello"), ""},
      {"fs_read_file_capped", {{"path", W + "/note.md"}, {"maxBytes", 5}}, json("hello"), ""},
      {"fs_read_file_capped", {{"path", W + "/note.md"}, {"maxBytes", 4}}, json(nullptr), ""},
      {"fs_read_file_capped", {{"path", W + "/note.md"}}, std::nullopt,
       "invalid args `maxBytes` for command `fs_read_file_capped`: command fs_read_file_capped missing required key "
       "maxBytes"},
      {"fs_read_file_bytes", {{"path", W + "/note.md"}}, json{104, 101, 108, 108, 111}, ""},
      {"fs_write_file", {{"path", W + "/dir/new.md"}, {"contents", "Grüße"}}, as_file_info, ""},
      {"fs_read_file", {{"path", W + "/dir/new.md"}}, json("Grüße"), ""},
      {"fs_write_file_bytes", {{"path", W + "/bytes.bin"}, {"contents", {0, 255, 10}}}, as_file_info, ""},
      {"fs_write_file_bytes", {{"path", W + "/bytes.bin"}, {"contents", {256}}}, std::nullopt,
       "invalid args `contents` for command `fs_write_file_bytes`: invalid value: integer `256`, expected u8"},
      {"fs_create_dir", {{"path", W + "/made/here"}}, json(nullptr), ""},
      {"fs_move_path", {{"sourcePath", W + "/note.md"}, {"destinationPath", W + "/made/note.md"}}, json(nullptr), ""},
      {"fs_move_path", {{"sourcePath", 1}}, std::nullopt,
       "invalid args `sourcePath` for command `fs_move_path`: invalid type: integer `1`, expected a string"},
      {"fs_delete_path", {{"path", W + "/dir"}}, json(nullptr), ""},
      {"fs_list_tree", {{"rootPath", W + "/made"}}, json::parse(R"([
          {"children":[],"isDirectory":true,"name":"here","path":")" + W + R"(/made/here"},
          {"children":[],"isDirectory":false,"name":"note.md","path":")" + W + R"(/made/note.md"}])"),
       ""},
      {"fs_delete_path", {{"path", W + "/../out"}}, std::nullopt,
       "Access denied: path is outside the workspace (" + out.string() + ")"},
  };
  for (const auto& r : rows) {
    auto [value, error] = call(r.name, r.args);
    if (r.error.empty()) {
      ASSERT_TRUE(value) << r.name << " " << r.args << ": " << error.value_or("");
      // The marker is replaced by a fresh "fs_file_info" of the same path, as the time of a write
      // cannot be known beforehand. A row using the marker therefore needs a "path" argument.
      const auto expected = r.value == as_file_info ? call("fs_file_info", {{"path", r.args["path"]}}).first : r.value;
      EXPECT_EQ(*value, *expected) << r.name << " " << r.args;
    } else {
      ASSERT_TRUE(error) << r.name << " " << r.args;
      EXPECT_EQ(*error, r.error) << r.name;
    }
  }
  // The length is given because the text starts with a zero byte. These are 0, 255 and 10 from the
  // accepted write, so the refused 256 left the file as it was.
  EXPECT_EQ(read_file(ws / "bytes.bin"), std::string("\0\xFF\n", 3));
  EXPECT_EQ(read_file(ws / "made/note.md"), "hello");
  EXPECT_FALSE(fs::exists(ws / "dir"));
  // The last row named this folder as W/../out; the refusal must come before anything is deleted.
  EXPECT_TRUE(fs::exists(out));
}

// A file's size and last change, to the microsecond, tell a change made elsewhere from none.
TEST_F(Commands, FileInfoAnswersSizeAndLastChange) {
  manage_roots();
  const std::string W = ws.string();
  ASSERT_FALSE(call("fs_register_root", {{"rootPath", W}}).second);
  write_file(ws / "note.md", "hello");
  // The first entry is the access time, left alone by UTIME_OMIT; the second sets the modification
  // time in seconds and nanoseconds.
  const timespec times[2] = {{0, UTIME_OMIT}, {1700000000, 123456789}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (ws / "note.md").c_str(), times, 0), 0);
  auto [info, error] = call("fs_file_info", {{"path", W + "/note.md"}});
  ASSERT_TRUE(info) << error.value_or("");
  // 123456789 ns is 123.456789 ms; the answer ends in 123.456, so the last 789 ns are cut off, not
  // rounded up to .457.
  EXPECT_EQ(*info, (json{{"size", 5}, {"modifiedMs", 1700000000123.456}}));
  EXPECT_EQ(call("fs_file_info", {{"path", W + "/gone.md"}}).second, "No such file or directory (os error 2)");
}

// Each file of a many-file read answers exactly as its own single read would: its text, null
// above the cap, or that read's failure, confinement included.
TEST_F(Commands, ManyCappedReadsAnswerEachFileAsItsOwnRead) {
  manage_roots();
  const std::string W = ws.string();
  ASSERT_FALSE(call("fs_register_root", {{"rootPath", W}}).second);
  write_file(ws / "note.md", "hello");
  write_file(ws / "long.md", "hello world");
  write_file(ws / "bytes.bin", std::string("\xFF\xFE", 2));
  write_file(out / "secret.md", "secret");
  // By name the path through this link lies in the workspace; its target does not.
  fs::create_directory_symlink(out, ws / "link");
  // In order: within the cap, above it, missing, not UTF-8, out through a link, out through "..",
  // a folder, and the first file again, which must get its own second answer.
  const std::vector<std::string> paths = {W + "/note.md", W + "/long.md",      W + "/missing.md", W + "/bytes.bin",
                                          W + "/link/secret.md", W + "/../out/secret.md", W, W + "/note.md"};
  // The cap of 8 lies between "hello" with 5 bytes and "hello world" with 11.
  auto [value, error] = call("fs_read_files_capped", {{"paths", paths}, {"maxBytes", 8}});
  // The call as a whole succeeds although several of its files fail.
  ASSERT_TRUE(value) << error.value_or("");
  ASSERT_EQ(value->size(), paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    SCOPED_TRACE(paths[i]);
    auto [alone, alone_error] = call("fs_read_file_capped", {{"path", paths[i]}, {"maxBytes", 8}});
    // A single read rejects its call; in the list the same message stands in the file's place as
    // an object with the key "error".
    if (alone_error)
      EXPECT_EQ((*value)[i], json({{"error", *alone_error}}));
    else
      EXPECT_EQ((*value)[i], *alone);
  }
  // The loop proves that both commands agree, not that they are right, so a few answers are also
  // checked outright.
  EXPECT_EQ((*value)[0], json("hello"));
  EXPECT_EQ((*value)[1], json(nullptr));
  EXPECT_TRUE((*value)[4].contains("error"));
  EXPECT_TRUE((*value)[5].contains("error"));

  // Unlike a file that cannot be read, a malformed argument rejects the whole call, even if just
  // one of the paths is not a string.
  struct Row {
    json args;
    std::optional<json> value;
    std::string error;
  } rows[] = {
      {{{"paths", json::array()}, {"maxBytes", 8}}, json::array(), ""},
      {{{"paths", W + "/note.md"}, {"maxBytes", 8}}, std::nullopt,
       "invalid args `paths` for command `fs_read_files_capped`: invalid type: string \"" + W +
           "/note.md\", expected a sequence"},
      {{{"paths", {W + "/note.md", 3}}, {"maxBytes", 8}}, std::nullopt,
       "invalid args `paths` for command `fs_read_files_capped`: invalid type: integer `3`, expected a string"},
      {{{"paths", {W + "/note.md"}}}, std::nullopt,
       "invalid args `maxBytes` for command `fs_read_files_capped`: command fs_read_files_capped missing required "
       "key maxBytes"},
  };
  for (const auto& r : rows) {
    auto [v, e] = call("fs_read_files_capped", r.args);
    // Comparing the optionals also covers the refused rows, where no value may be given.
    EXPECT_EQ(v, r.value) << r.args;
    EXPECT_EQ(e.value_or(""), r.error) << r.args;
  }
}

TEST_F(Commands, TreeReplyKeepsTheRecordsKeyOrder) {
  manage_roots();
  write_file(ws / "a.md", "");
  auto [value, error] = call("fs_list_tree", {{"rootPath", ws.string()}});
  ASSERT_TRUE(value) << error.value_or("");
  // Compared as text, because comparing json objects ignores the order of their keys.
  // nlohmann::json writes keys sorted by name, which here gives children, isDirectory, name, path.
  EXPECT_EQ(value->dump(),
            R"([{"children":[],"isDirectory":false,"name":"a.md","path":")" + ws.string() + R"(/a.md"}])");
}

// Without manage_roots() the command has nothing to check a path against and must reject the call.
// The file does not exist either, yet the message is about the roots.
TEST_F(Commands, RefuseWithoutManagedRoots) {
  auto [value, error] = call("fs_read_file", {{"path", (ws / "a").string()}});
  ASSERT_TRUE(error);
  // Just the start of the message is fixed; its remainder may change without breaking this test.
  EXPECT_TRUE(error->starts_with("state not managed for field `roots`")) << *error;
}

}  // namespace
}  // namespace tv::workspace::test
