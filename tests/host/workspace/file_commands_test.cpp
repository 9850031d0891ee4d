/*
 * Runs the file commands directly on the workspace roots, without the dispatcher, and checks their
 * results, their exact error texts and what is on disk afterwards. Each test runs twice, once per
 * way of resolving paths beneath a root, so both must behave alike down to the message. The
 * fixture opens the workspace first; a test then lays out files and links with plain file system
 * calls, runs commands, and looks at the disk with plain calls again. Many tests also check the
 * folder outside the workspace, or the names left in a folder, because a command can return the
 * right error and still have changed something.
 */
#include <signal.h>
#include <sys/stat.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <climits>

#include "temp_workspace.hpp"
#include "workspace/file_commands.hpp"

namespace tv::workspace::test {
namespace {

// Error texts are compared whole, number included, so they are part of what the commands promise.
const std::string kNoFile = "No such file or directory (os error 2)";
const std::string kNotUtf8 = "stream did not contain valid UTF-8";

// A command's outcome without its value.
template <class T>
Status status_of(const Result<T>& r) {
  // Dropping the value lets reads and writes stand in one table with the commands that return a
  // plain Status.
  return r ? ok_status() : fail(r.error());
}

// Parameterised by the way paths are resolved. Every test starts with the workspace already opened
// in roots.
class FileCommands : public BothResolutions<TempWorkspace> {
 protected:
  void SetUp() override {
    // The base sets up the folders and the resolution to use, so it has to run before the
    // workspace is opened.
    BothResolutions::SetUp();
    open_ws();
  }
  // Joins without resolving, so at("../out/x") reaches the command with its ".." intact. An
  // absolute argument would replace the workspace path altogether.
  std::string at(const std::string& rel) const { return (ws / rel).string(); }
  // The message names the path after resolving, so pass the place really reached, not the spelling
  // given to the command.
  std::string denied(const fs::path& p) { return "Access denied: path is outside the workspace (" + p.string() + ")"; }
  // The names in a folder, to see that no temporary file was left behind.
  static std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // A directory iterator gives names in no fixed order; sorting makes the lists comparable.
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_P(FileCommands, ReadsTextOnlyWhenUtf8AndBytesAlways) {
  // Two mark bytes, then "hi" in two bytes per letter. The length is needed because the zero bytes
  // would otherwise end the string early.
  const std::string utf16("\xFF\xFE" "h\0i\0", 6);
  // The invalid rows fail in different ways: a lone Latin-1 byte at the end, the same after a long
  // plain prefix, an encoded surrogate (ED A0 80 is U+D800), and "/" spelled in two bytes instead
  // of one. A check that looks just at the start, or just at the shape of the sequences, would let
  // some of them through.
  struct Case {
    std::string name, data;
    std::string text_error;
  } cases[] = {
      {"plain.md", "# Title\r\nline\n", ""},
      {"bom.md", "\xEF\xBB\xBFwith mark", ""},  // the mark stays as U+FEFF
      {"empty.md", "", ""},
      {"utf16.txt", utf16, kNotUtf8},
      {"latin1.txt", "caf\xE9", kNotUtf8},
      {"late-latin1.txt", "a long plain prefix, then caf\xE9", kNotUtf8},
      {"surrogate.txt", "0123456789abcdef\xED\xA0\x80", kNotUtf8},
      {"overlong.txt", "\xC0\xAF", kNotUtf8},
  };
  for (const auto& c : cases) {
    write_file(ws / c.name, c.data);
    auto text = fs_read_file(roots, at(c.name));
    if (c.text_error.empty()) {
      ASSERT_TRUE(text.ok()) << c.name << ": " << text.error();
      // Equality with the written data also shows that line ends and the byte order mark are
      // passed on unchanged.
      EXPECT_EQ(*text, c.data) << c.name;
    } else {
      ASSERT_FALSE(text.ok()) << c.name;
      EXPECT_EQ(text.error(), c.text_error) << c.name;
    }
    // The byte read has to succeed for every row, including those whose text read has just failed.
    auto bytes = fs_read_file_bytes(roots, at(c.name));
    ASSERT_TRUE(bytes.ok()) << c.name;
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), c.data) << c.name;
  }
  // A named pipe without a writer reads as empty instead of waiting for one.
  ASSERT_EQ(::mkfifo((ws / "pipe").c_str(), 0600), 0);
  auto pipe = fs_read_file_capped(roots, at("pipe"), 100);
  ASSERT_TRUE(pipe.ok()) << pipe.error();
  // An empty text, not the null that stands for a file above the cap.
  EXPECT_EQ(*pipe, "");

  auto missing = fs_read_file(roots, at("missing.md"));
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), kNoFile);
  auto folder = fs_read_file_bytes(roots, ws.string());
  ASSERT_FALSE(folder.ok());
  EXPECT_EQ(folder.error(), "Is a directory (os error 21)");
}

TEST_P(FileCommands, CappedReadIsNullOnlyAboveTheCap) {
  write_file(ws / "five.md", "12345");
  write_file(ws / "empty.md", "");
  // No byte of this file is valid UTF-8, so whether it was decoded shows in the result: null at a
  // cap of 99, an encoding error at 100.
  write_file(ws / "big-binary", std::string(100, '\xFF'));
  struct Case {
    std::string name;
    std::uint64_t max;
    // With an empty error, nullopt is the expected answer for a file above the cap; with an error
    // set, this field is not looked at.
    std::optional<std::string> text;
    std::string error;
  } cases[] = {
      {"five.md", 5, "12345", ""},
      {"five.md", 4, std::nullopt, ""},
      {"five.md", UINT64_MAX, "12345", ""},
      {"empty.md", 0, "", ""},
      // Over the cap the file is not read, so it cannot fail for its encoding.
      {"big-binary", 99, std::nullopt, ""},
      {"big-binary", 100, std::nullopt, kNotUtf8},
      {"missing.md", 10, std::nullopt, kNoFile},
  };
  // The cap is inclusive: five bytes pass at 5 and give null at 4. The row with UINT64_MAX guards
  // against arithmetic on the cap, since adding one to it would wrap to 0.
  for (const auto& c : cases) {
    auto r = fs_read_file_capped(roots, at(c.name), c.max);
    if (!c.error.empty()) {
      ASSERT_FALSE(r.ok()) << c.name << " " << c.max;
      EXPECT_EQ(r.error(), c.error);
      continue;
    }
    ASSERT_TRUE(r.ok()) << c.name << " " << c.max << ": " << r.error();
    EXPECT_EQ(*r, c.text) << c.name << " " << c.max;
  }
}

TEST_P(FileCommands, WritesCreateMissingFoldersAndReplaceWholeFiles) {
  ASSERT_TRUE(fs_write_file(roots, at("a/b/new.md"), "fresh").ok());
  EXPECT_EQ(read_file(ws / "a/b/new.md"), "fresh");

  // Much longer than the new text, so any remainder of the old content would show.
  write_file(ws / "old.md", std::string(1000, 'x'));
  fs::permissions(ws / "old.md", fs::perms(0640));
  ASSERT_TRUE(fs_write_file(roots, at("old.md"), "short").ok());
  EXPECT_EQ(read_file(ws / "old.md"), "short");
  // Replacing a file by a new one would bring the new one's mode along; the old 0640 has to be
  // carried over.
  EXPECT_EQ(fs::status(ws / "old.md").permissions(), fs::perms(0640));

  const std::string binary("\0\x01\xFF\r\n", 5);
  ASSERT_TRUE(fs_write_file(roots, at("bin.dat"), binary).ok());
  EXPECT_EQ(read_file(ws / "bin.dat"), binary);

  // A write through a link inside the workspace reaches the target and keeps the link.
  fs::create_symlink(ws / "old.md", ws / "alias.md");
  ASSERT_TRUE(fs_write_file(roots, at("alias.md"), "via link").ok());
  EXPECT_TRUE(fs::is_symlink(ws / "alias.md"));
  EXPECT_EQ(read_file(ws / "old.md"), "via link");

  // Folders are not replaced by files.
  auto onto_folder = fs_write_file(roots, at("a"), "x");
  ASSERT_FALSE(onto_folder.ok());
  EXPECT_EQ(onto_folder.error(), "Is a directory (os error 21)");
  // The refused write must not have cost the folder its contents.
  EXPECT_TRUE(fs::is_directory(ws / "a/b"));

  // A parent that is a file fails with the system's text.
  auto under_file = fs_write_file(roots, at("old.md/x.md"), "x");
  ASSERT_FALSE(under_file.ok());
  // The parents are made first, and making a folder named old.md meets the file there. Hence "File
  // exists" rather than "Not a directory".
  EXPECT_EQ(under_file.error(), "File exists (os error 17)");

  // Lists the workspace after successful and failed writes alike, so a leftover of either would
  // appear.
  EXPECT_EQ(names_in(ws), (std::vector<std::string>{"a", "alias.md", "bin.dat", "old.md"}));
}

// What a write answers is what the disk then holds: the rename into place keeps it, and a
// write through a link answers of the file it reached.
TEST_P(FileCommands, WriteAnswersWhatItLeftOnDisk) {
  write_file(ws / "old.md", std::string(1000, 'x'));
  fs::create_symlink(ws / "old.md", ws / "alias.md");
  struct Case {
    // target is the file whose state is compared; it differs from name just for the link.
    std::string name, data, target;
  } cases[] = {
      {"new.md", "fresh", "new.md"},
      {"old.md", "short", "old.md"},
      {"alias.md", "via link", "old.md"},
      {"empty.md", "", "empty.md"},
  };
  // Order matters for old.md: it shrinks from 1000 to 5 bytes, then holds the 8 bytes written
  // through alias.md.
  for (const auto& c : cases) {
    auto written = fs_write_file(roots, at(c.name), c.data);
    ASSERT_TRUE(written.ok()) << c.name << ": " << written.error();
    auto now = fs_file_info(roots, at(c.target));
    ASSERT_TRUE(now.ok()) << c.name << ": " << now.error();
    EXPECT_EQ(written->size, c.data.size()) << c.name;
    EXPECT_EQ(now->size, written->size) << c.name;
    // Compared exactly, so the time answered must be the one the finished file keeps, not one
    // taken before its last change.
    EXPECT_EQ(now->modified_ms, written->modified_ms) << c.name;
  }
}

TEST_P(FileCommands, FailedWriteLeavesTheOldFileWhole) {
  write_file(ws / "doc.md", "the old text");
  // A file size limit makes the write fail part-way, as a full disk would.
  struct sigaction ignore{}, previous{};
  // By default SIGXFSZ ends the process. Ignored, it lets the write return an error that the
  // command can report.
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Lowers the soft limit alone; the hard limit stays, so the old value can be set again. 4096
  // bytes fit and the remainder of the 100000 does not.
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  auto s = fs_write_file(roots, at("doc.md"), std::string(100000, 'n'));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::sigaction(SIGXFSZ, &previous, nullptr);

  // Checked after the limit and the signal are restored: a failing ASSERT leaves the test at once,
  // and both settings hold for the whole process and so for later tests.
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error(), "File too large (os error 27)");
  EXPECT_EQ(read_file(ws / "doc.md"), "the old text");
  // The half-written data must be gone too, not just kept out of doc.md.
  EXPECT_EQ(names_in(ws), (std::vector<std::string>{"doc.md"}));
}

TEST_P(FileCommands, WriteThroughDanglingLinkNeverCreatesOutside) {
  // Neither target exists, so following one of these links while creating would make something new
  // outside.
  fs::create_symlink(out / "created.md", ws / "dangling.md");
  fs::create_symlink(out / "newdir", ws / "dangling-dir");
  ASSERT_TRUE(fs_write_file(roots, at("dangling.md"), "inside").ok());
  EXPECT_FALSE(fs::exists(out / "created.md"));
  // Since created.md does not exist outside, this text can come just from a regular file that has
  // taken the link's place.
  EXPECT_EQ(read_file(ws / "dangling.md"), "inside");

  auto nested = fs_write_file(roots, at("dangling-dir/x.md"), "x");
  ASSERT_FALSE(nested.ok());
  // As a parent folder the dangling link is not replaced: its name is taken, so making the folder
  // fails.
  EXPECT_EQ(nested.error(), "File exists (os error 17)");
  auto dir = fs_create_dir(roots, at("dangling-dir/sub"));
  EXPECT_FALSE(dir.ok());
  EXPECT_FALSE(fs::exists(out / "newdir"));
}

TEST_P(FileCommands, CreatesFoldersWithTheirAncestors) {
  ASSERT_TRUE(fs_create_dir(roots, at("x/y/z")).ok());
  EXPECT_TRUE(fs::is_directory(ws / "x/y/z"));
  // An existing folder counts as success, while an existing file of that name, below, is an error.
  EXPECT_TRUE(fs_create_dir(roots, at("x/y")).ok());
  write_file(ws / "file.md", "f");
  auto s = fs_create_dir(roots, at("file.md"));
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error(), "File exists (os error 17)");
}

TEST_P(FileCommands, MovesReplaceCreateFoldersAndCarrySubtrees) {
  write_file(ws / "a.md", "A");
  write_file(ws / "b.md", "B");
  // The target exists and is replaced without a question or an error.
  ASSERT_TRUE(fs_move_path(roots, at("a.md"), at("b.md")).ok());
  EXPECT_FALSE(fs::exists(ws / "a.md"));
  EXPECT_EQ(read_file(ws / "b.md"), "A");

  // Neither new nor new/deeper exists yet; the move makes both.
  ASSERT_TRUE(fs_move_path(roots, at("b.md"), at("new/deeper/b.md")).ok());
  EXPECT_EQ(read_file(ws / "new/deeper/b.md"), "A");

  ASSERT_TRUE(fs_move_path(roots, at("new"), at("renamed")).ok());
  EXPECT_EQ(read_file(ws / "renamed/deeper/b.md"), "A");
  EXPECT_FALSE(fs::exists(ws / "new"));

  auto missing = fs_move_path(roots, at("gone.md"), at("x.md"));
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), kNoFile);
}

TEST_P(FileCommands, MovesAcrossTheBoundaryAreRefusedSourceFirst) {
  write_file(ws / "keep.md", "K");
  write_file(out / "secret.md", "S");
  // The second row spells the first row's target with ".." and must get the same message. In the
  // last row both ends lie outside, and the message names the source, which shows that it is
  // checked first.
  struct Case {
    std::string from, to, error;
  } cases[] = {
      {at("keep.md"), (out / "stolen.md").string(), denied(out / "stolen.md")},
      {at("keep.md"), at("../out/stolen.md"), denied(out / "stolen.md")},
      {(out / "secret.md").string(), at("got.md"), denied(out / "secret.md")},
      {(out / "secret.md").string(), (out / "elsewhere.md").string(), denied(out / "secret.md")},
  };
  for (const auto& c : cases) {
    auto s = fs_move_path(roots, c.from, c.to);
    ASSERT_FALSE(s.ok()) << c.from << " -> " << c.to;
    EXPECT_EQ(s.error(), c.error);
  }
  EXPECT_EQ(read_file(ws / "keep.md"), "K");
  EXPECT_EQ(read_file(out / "secret.md"), "S");
  // A refused move must leave no file and no freshly made folder on either side.
  EXPECT_EQ(names_in(out), (std::vector<std::string>{"secret.md"}));
  EXPECT_EQ(names_in(ws), (std::vector<std::string>{"keep.md"}));
}

TEST_P(FileCommands, DeletesFoldersWithEverythingButNeverFollowsLinksOut) {
  write_file(out / "keep/precious.md", "P");
  write_file(ws / "doc.md", "D");
  write_file(ws / "folder/sub/deep.md", "x");
  fs::create_symlink(out / "keep", ws / "folder/sub/to-out");
  fs::create_symlink(out / "keep/precious.md", ws / "folder/file-link");
  fs::path deep = ws / "folder";
  // 300 levels deep, so the removal has to cope with long chains of folders as well as with links.
  for (int i = 0; i < 300; ++i) deep /= "d";
  write_file(deep / "bottom.md", "b");
  ASSERT_TRUE(fs_delete_path(roots, at("folder")).ok());
  EXPECT_FALSE(fs::exists(ws / "folder"));
  // The links to this file and its folder were removed as entries; what they point to stays.
  EXPECT_EQ(read_file(out / "keep/precious.md"), "P");

  ASSERT_TRUE(fs_delete_path(roots, at("doc.md")).ok());
  EXPECT_FALSE(fs::exists(ws / "doc.md"));

  auto missing = fs_delete_path(roots, at("doc.md"));
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), kNoFile);
}

TEST_P(FileCommands, DeleteAndMoveActOnTheLinkItself) {
  write_file(out / "dir/precious.md", "P");
  write_file(ws / "real.md", "R");
  fs::create_symlink(out / "dir", ws / "dir-link");
  fs::create_symlink(ws / "real.md", ws / "file-link");
  fs::create_symlink(out / "nothing", ws / "dangling");

  // The link itself lies in the workspace, so it may be deleted although its target is outside.
  ASSERT_TRUE(fs_delete_path(roots, at("dir-link")).ok());
  EXPECT_FALSE(fs::is_symlink(ws / "dir-link"));
  EXPECT_EQ(read_file(out / "dir/precious.md"), "P");

  ASSERT_TRUE(fs_delete_path(roots, at("dangling")).ok());
  // exists() follows links and would say false for a dangling one that is still there, so the link
  // itself is asked for.
  EXPECT_FALSE(fs::is_symlink(ws / "dangling"));

  // The link is moved, not the file behind it, and the missing folder is made as for any other
  // move.
  ASSERT_TRUE(fs_move_path(roots, at("file-link"), at("moved/file-link")).ok());
  EXPECT_TRUE(fs::is_symlink(ws / "moved/file-link"));
  EXPECT_EQ(read_file(ws / "real.md"), "R");

  ASSERT_TRUE(fs_delete_path(roots, at("moved/file-link")).ok());
  EXPECT_EQ(read_file(ws / "real.md"), "R");
}

TEST_P(FileCommands, LinksOutsideOrLeadingOutsideAreNeverActedOn) {
  write_file(out / "dir/precious.md", "P");
  write_file(ws / "real.md", "R");
  fs::create_symlink(out / "dir", ws / "dir-link");
  fs::create_symlink(ws / "real.md", out / "points-in");
  // Where a path lies is decided after resolving its parent folders but not a link in its last
  // name. So dir-link/precious.md counts as outside, and points-in is judged by where the link
  // lies.
  struct Case {
    std::string path, error;
  } cases[] = {
      // The last name is no link, so the path resolves through the link to outside.
      {at("dir-link/precious.md"), denied(out / "dir/precious.md")},
      // A link lying outside is refused even though its target is inside.
      {(out / "points-in").string(), denied(out / "points-in")},
  };
  for (const auto& c : cases) {
    auto del = fs_delete_path(roots, c.path);
    ASSERT_FALSE(del.ok()) << c.path;
    EXPECT_EQ(del.error(), c.error);
    // The destination is a valid one, so the refusal can come from the source alone.
    auto mv = fs_move_path(roots, c.path, at("taken"));
    ASSERT_FALSE(mv.ok()) << c.path;
    EXPECT_EQ(mv.error(), c.error);
  }
  EXPECT_EQ(read_file(out / "dir/precious.md"), "P");
  EXPECT_TRUE(fs::is_symlink(out / "points-in"));
  EXPECT_EQ(read_file(ws / "real.md"), "R");
  EXPECT_FALSE(fs::exists(ws / "taken"));
}

TEST_P(FileCommands, DeepPathsWorkAndPathsBeyondTheSystemLimitAreRefused) {
  // Folders that exist and folders that do not, the file written with the missing folders
  // made. (Deep enough to show the walk, shallow enough for any open-file limit when removed.)
  std::string existing = "d";
  ASSERT_TRUE(fs::create_directory(ws / existing));
  // Made one level at a time, each from an existing parent, until 500 folders are nested.
  for (int i = 1; i < 500; ++i) {
    existing += "/d";
    ASSERT_TRUE(fs::create_directory(ws / existing));
  }
  std::string deep = existing;
  for (int i = 0; i < 300; ++i) deep += "/n";
  // The 5 is the length of "/x.md". Strictly less, because PATH_MAX also counts the terminating
  // zero; a path at the limit would test the refusal below instead.
  ASSERT_LT(at(deep).size() + 5, std::size_t{PATH_MAX});
  ASSERT_TRUE(fs_write_file(roots, at(deep + "/x.md"), "deep").ok());
  auto text = fs_read_file(roots, at(deep + "/x.md"));
  ASSERT_TRUE(text.ok()) << text.error();
  EXPECT_EQ(*text, "deep");
  ASSERT_TRUE(fs_delete_path(roots, at("d")).ok());

  // 20,000 names that do not exist: refused as the system refuses a path that long, with
  // nothing made on the way.
  std::string overlong = at("o");
  // Gives 20000 names, 39999 characters after the workspace path, far beyond PATH_MAX.
  for (int i = 1; i < 20000; ++i) overlong += "/o";
  const std::string too_long = "File name too long (os error 36)";
  write_file(ws / "here.md", "h");
  struct Case {
    std::string name;
    // The commands run while the table is being built, one after another; the loop below just
    // looks at their outcomes.
    Status outcome;
  } cases[] = {
      {"read", status_of(fs_read_file(roots, overlong))},
      {"write", status_of(fs_write_file(roots, overlong, "x"))},
      {"create folder", fs_create_dir(roots, overlong)},
      {"move from", fs_move_path(roots, overlong, at("moved.md"))},
      {"move to", fs_move_path(roots, at("here.md"), overlong)},
      {"delete", fs_delete_path(roots, overlong)},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(c.outcome.ok()) << c.name;
    EXPECT_EQ(c.outcome.error(), too_long) << c.name;
  }
  // Neither a first "o" folder nor moved.md was made, and here.md was not moved away.
  EXPECT_EQ(names_in(ws), (std::vector<std::string>{"here.md"}));
}

TEST_P(FileCommands, AllowedFoldersThemselves) {
  // The data folder is made by the first write into it, not by a read.
  const std::string state = (data_dir / "state.json").string();
  auto before = fs_read_file(roots, state);
  ASSERT_FALSE(before.ok());
  EXPECT_EQ(before.error(), kNoFile);
  // Reading must not create the folder as a side effect.
  EXPECT_FALSE(fs::exists(data_dir));
  ASSERT_TRUE(fs_write_file(roots, state, "{}").ok());
  EXPECT_EQ(read_file(data_dir / "state.json"), "{}");
  ASSERT_TRUE(fs_create_dir(roots, (data_dir / "sessions").string()).ok());
  EXPECT_TRUE(fs::is_directory(data_dir / "sessions"));

  // A root is a folder: a write onto it fails without leaving anything beside it.
  auto onto_root = fs_write_file(roots, ws.string(), "x");
  ASSERT_FALSE(onto_root.ok());
  EXPECT_EQ(onto_root.error(), "Is a directory (os error 21)");
  // A temporary file for a write onto ws would lie next to it, in this folder, so the parent is
  // listed instead of the workspace.
  EXPECT_EQ(names_in(tmp), (std::vector<std::string>{"config", "out", "ws"}));
  // The root already exists as a folder, which is success here as for any other folder.
  EXPECT_TRUE(fs_create_dir(roots, ws.string()).ok());
}

// A TEST_P runs just for the values given here; beneath_name puts the resolution into the test
// name, so a failure tells which of the two it was.
INSTANTIATE_TEST_SUITE_P(Resolutions, FileCommands, ::testing::Values(Beneath::kernel, Beneath::name_walk),
                         beneath_name);

}  // namespace
}  // namespace tv::workspace::test
