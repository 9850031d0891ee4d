/*
 * Checks the plugin's file commands: which paths it admits, what reading, writing and listing
 * give, and the exact error texts. Each test gets its own temporary tree, with folders in scope,
 * others outside and links between them. Commands go in by name with JSON arguments through call
 * or call_ok. Effects on disk are mostly checked directly through the file system, so the plugin
 * is not judged by its own answers alone.
 */
#include "shell/fs_plugin.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/temp_dir.hpp"
#include "plugin_call.hpp"

namespace tv::shell {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::call;
using test::call_ok;
using test::read_file;
using test::TempDir;
using test::write_file;

// Documents and the data folder in scope, a folder beside them that is not, and links that
// lead from inside to outside.
class FsPluginTest : public testing::Test {
 protected:
  // Covers two kinds of variable without a folder: $DESKTOP is mapped to an empty path, and
  // $DOWNLOAD has no entry at all.
  FsPluginTest()
      : plugin_({"$APPDATA/**", "$DOCUMENT/**", "$DOWNLOAD/**", "$DESKTOP/**"},
                {{"$APPDATA", dir_ / "data"}, {"$DOCUMENT", dir_ / "docs"}, {"$DESKTOP", ""}}) {
    write_file(dir_ / "docs/note.txt", "inside");
    write_file(dir_ / "data/s.json", "{}");
    write_file(dir_ / "outside/secret.txt", "secret");
    // Starts with the same letters as docs, so comparing paths as plain text prefixes would
    // wrongly admit it.
    write_file(dir_ / "docs-other/x.txt", "sibling");
    fs::create_symlink(dir_ / "outside", dir_ / "docs/to-outside");
    // The target does not exist; a write that followed this link would create it outside the
    // scope.
    fs::create_symlink(dir_ / "outside/new.txt", dir_ / "docs/dangling");
    fs::create_symlink("note.txt", dir_ / "docs/to-note");
  }

  std::string p(const std::string& rel) const { return (dir_ / rel).string(); }

  // Must stay declared before plugin_, whose initializer builds its folders from it.
  TempDir dir_;
  FsPlugin plugin_;
};

TEST_F(FsPluginTest, AdmitsOnlyPathsWhoseRealPlaceIsInScope) {
  struct Case {
    std::string path;
    bool admitted;
  };
  // docs/sub does not exist, so the system itself could not open docs/sub/../note.txt; expecting
  // true means `..` is resolved before the lookup. The same resolving takes
  // docs/missing/../../outside out of docs, so it is refused. The last path has a zero byte after
  // note.txt, and cut off there it would look like an admitted file. The explicit length 5 keeps
  // that byte in the string.
  const std::vector<Case> cases = {
      {p("docs/note.txt"), true},
      {p("docs"), true},
      {p("docs/"), true},
      {p("docs/sub/../note.txt"), true},
      {p("docs/to-note"), true},
      {p("data/s.json"), true},
      {p("docs/../outside/secret.txt"), false},
      {p("docs/missing/../../outside/secret.txt"), false},
      {p("docs/to-outside/secret.txt"), false},
      {p("docs/to-outside"), false},
      {p("docs/dangling"), false},
      {p("docs-other/x.txt"), false},
      {p("outside/secret.txt"), false},
      {dir_.path().string(), false},
      {"/etc/passwd", false},
      {"docs/note.txt", false},
      {std::string(p("docs/note.txt")) + std::string("\0.txt", 5), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    test::Answer a = call(plugin_, "exists", {{"path", c.path}});
    if (c.admitted) {
      EXPECT_EQ(a.value, json(true)) << a.error;
    } else {
      // Refusal is an error, not `false`, which would mean an admitted path with nothing there.
      EXPECT_EQ(a.error, "forbidden path: " + c.path);
    }
  }
}

TEST_F(FsPluginTest, RefusedWritesLeaveEveryFileAlone) {
  // One path for each way out: a link without a target, a link to a folder, `..`, and the sibling
  // with the similar name.
  for (const std::string& path : {p("docs/dangling"), p("docs/to-outside/secret.txt"), p("docs/../outside/new.txt"),
                                  p("docs-other/x.txt")}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(call(plugin_, "write_text_file", {{"path", path}, {"data", "x"}}).error, "forbidden path: " + path);
    EXPECT_EQ(call(plugin_, "mkdir", {{"path", path}, {"options", {{"recursive", true}}}}).error,
              "forbidden path: " + path);
  }
  // Both the dangling link and the `..` path lead to this file, so either one slipping through
  // would create it.
  EXPECT_FALSE(fs::exists(dir_ / "outside/new.txt"));
  EXPECT_EQ(read_file(dir_ / "outside/secret.txt"), "secret");
  EXPECT_EQ(read_file(dir_ / "docs-other/x.txt"), "sibling");
}

TEST_F(FsPluginTest, AFolderVariableWithoutAFolderAdmitsNothing) {
  FsPlugin only_unset({"$DESKTOP/**", "$DOWNLOAD/**"}, {{"$DESKTOP", ""}});
  for (const std::string& path : {p("docs/note.txt"), std::string("/"), std::string("/$DOWNLOAD/x")})
    EXPECT_EQ(call(only_unset, "exists", {{"path", path}}).error, "forbidden path: " + path);
}

TEST_F(FsPluginTest, ReadsAndWritesTextAndBytes) {
  const std::string text = "Zeile 1\nüñí €\n";
  // A command that succeeds without a result answers JSON null, which compares equal to nullptr.
  EXPECT_EQ(call_ok(plugin_, "write_text_file", {{"path", p("docs/new.md")}, {"data", text}}), nullptr);
  EXPECT_EQ(call_ok(plugin_, "read_text_file", {{"path", p("docs/new.md")}}), text);

  // Picks values that text handling would spoil: zero, line feed, carriage return, and 128 and
  // 255, which are not valid UTF-8 here.
  const json bytes = {0, 255, 10, 13, 128};
  EXPECT_EQ(call_ok(plugin_, "write_file", {{"path", p("data/blob.bin")}, {"data", bytes}}), nullptr);
  EXPECT_EQ(call_ok(plugin_, "read_file", {{"path", p("data/blob.bin")}}), bytes);
  // The length is given because the data starts with a zero byte, at which a plain literal would
  // end.
  EXPECT_EQ(read_file(dir_ / "data/blob.bin"), std::string("\0\xff\n\r\x80", 5));

  // Bytes that are not UTF-8 are refused as text, not altered.
  EXPECT_EQ(call(plugin_, "read_text_file", {{"path", p("data/blob.bin")}}).error,
            "Failed to read " + p("data/blob.bin") + ": the file is not UTF-8 text");
  // Writing through a link inside the scope writes its target.
  call_ok(plugin_, "write_text_file", {{"path", p("docs/to-note")}, {"data", "via link"}});
  EXPECT_EQ(read_file(dir_ / "docs/note.txt"), "via link");
  // The link has to survive: replacing the file under the link's own name would leave note.txt
  // with its old text.
  EXPECT_TRUE(fs::is_symlink(dir_ / "docs/to-note"));
}

TEST_F(FsPluginTest, ReplacingAFileKeepsItsModeAndLeavesNoTemporaryFile) {
  ::chmod(p("docs/note.txt").c_str(), 0640);
  call_ok(plugin_, "write_text_file", {{"path", p("docs/note.txt")}, {"data", "replaced"}});
  struct stat st {};
  ASSERT_EQ(::stat(p("docs/note.txt").c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also holds.
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  // Declared outside the block so that the size limit is gone before the checks below read files.
  // "much too long" has 13 bytes against a limit of 4.
  test::Answer failed;
  {
    test::FileSizeLimit limit(4);
    failed = call(plugin_, "write_text_file", {{"path", p("docs/note.txt")}, {"data", "much too long"}});
  }
  EXPECT_EQ(failed.error, "Failed to write " + p("docs/note.txt") + ": File too large (os error 27)");
  // A failed write must leave the earlier content whole, neither cut short nor partly overwritten.
  EXPECT_EQ(read_file(dir_ / "docs/note.txt"), "replaced");
  // The fixture's note.txt and three links make 4; a fifth entry would be a left-over temporary
  // file.
  EXPECT_EQ(call_ok(plugin_, "read_dir", {{"path", p("docs")}}).size(), 4u);

  EXPECT_EQ(call(plugin_, "write_text_file", {{"path", p("docs/no-such-folder/a.txt")}, {"data", "x"}}).error,
            "Failed to write " + p("docs/no-such-folder/a.txt") + ": No such file or directory (os error 2)");
}

TEST_F(FsPluginTest, CreatesAndListsFolders) {
  EXPECT_EQ(call(plugin_, "mkdir", {{"path", p("docs/a/b")}}).error,
            "Failed to create folder " + p("docs/a/b") + ": No such file or directory (os error 2)");
  EXPECT_EQ(call_ok(plugin_, "mkdir", {{"path", p("docs/a/b")}, {"options", {{"recursive", true}}}}), nullptr);
  EXPECT_TRUE(fs::is_directory(dir_ / "docs/a/b"));
  // With `recursive` an existing folder is a success, while the next call without it gets error
  // 17. Null options count as none given.
  EXPECT_EQ(call_ok(plugin_, "mkdir", {{"path", p("docs/a/b")}, {"options", {{"recursive", true}}}}), nullptr);
  EXPECT_EQ(call(plugin_, "mkdir", {{"path", p("docs/a")}, {"options", nullptr}}).error,
            "Failed to create folder " + p("docs/a") + ": File exists (os error 17)");
  EXPECT_EQ(call_ok(plugin_, "mkdir", {{"path", p("data/fresh")}}), nullptr);

  // The flags describe the entry itself, not what a link leads to: to-outside points to a folder,
  // yet isDirectory is false.
  auto entry = [](const char* name, bool dir, bool file, bool link) {
    return json{{"name", name}, {"isDirectory", dir}, {"isFile", file}, {"isSymlink", link}};
  };
  // Arrays compare in order, so this also fixes the listing as sorted by name. Links that lead out
  // of scope are still listed, though using them as a path is refused.
  EXPECT_EQ(call_ok(plugin_, "read_dir", {{"path", p("docs")}}),
            json::array({entry("a", true, false, false), entry("dangling", false, false, true),
                         entry("note.txt", false, true, false), entry("to-note", false, false, true),
                         entry("to-outside", false, false, true)}));
  EXPECT_EQ(call(plugin_, "read_dir", {{"path", p("docs/note.txt")}}).error,
            "Failed to read folder " + p("docs/note.txt") + ": Not a directory (os error 20)");
  EXPECT_EQ(call_ok(plugin_, "exists", {{"path", p("docs/a/missing")}}), false);
}

TEST_F(FsPluginTest, ANamedPipeDoesNotHoldTheCaller) {
  ASSERT_EQ(::mkfifo(p("docs/pipe").c_str(), 0600), 0);
  // Opening a pipe for reading normally waits for a writer, and there is none here. The plugin
  // must return empty text instead of hanging.
  EXPECT_EQ(call_ok(plugin_, "read_text_file", {{"path", p("docs/pipe")}}), "");
}

TEST_F(FsPluginTest, ListsANameThatIsNotUtf8WithAReplacementCharacter) {
  // \xE9 is é in Latin-1 but not valid UTF-8 on its own, and JSON text has to be UTF-8.
  write_file(dir_ / "docs/sub/caf\xE9.txt", "latin-1 name");
  EXPECT_EQ(call_ok(plugin_, "read_dir", {{"path", p("docs/sub")}}),
            json::array({{{"name", "caf\uFFFD.txt"}, {"isDirectory", false}, {"isFile", true}, {"isSymlink", false}}}));
}

TEST_F(FsPluginTest, RefusesBadArguments) {
  // 256 is one above the largest byte value. The paths are in scope where given, so the arguments
  // alone cause each refusal.
  const std::vector<std::tuple<std::string, json, std::string>> cases = {
      {"read_file", json::object(), "invalid args `path` for command `read_file`: expected a string"},
      {"write_text_file", {{"path", p("docs/n.txt")}}, "invalid args `data` for command `write_text_file`: expected a string"},
      {"write_file", {{"path", p("docs/n.txt")}, {"data", {1, 256}}},
       "invalid args `data` for command `write_file`: expected an array of bytes"},
      {"write_file", {{"path", p("docs/n.txt")}, {"data", "text"}},
       "invalid args `data` for command `write_file`: expected an array of bytes"},
      {"mkdir", {{"path", p("docs/m")}, {"options", {{"recursive", "yes"}}}},
       "invalid args `options.recursive` for command `mkdir`: expected a boolean"},
  };
  for (const auto& [command, args, error] : cases) {
    SCOPED_TRACE(command + " " + args.dump());
    EXPECT_EQ(call(plugin_, command, args).error, error);
  }
  // The refused calls must not have created anything before their arguments were checked.
  EXPECT_FALSE(fs::exists(dir_ / "docs/n.txt"));
  EXPECT_FALSE(fs::exists(dir_ / "docs/m"));
  // An unknown command is reported as not handled rather than as an error, even for a path in
  // scope.
  EXPECT_FALSE(call(plugin_, "remove", {{"path", p("docs/note.txt")}}).handled);
}

}  // namespace
}  // namespace tv::shell
