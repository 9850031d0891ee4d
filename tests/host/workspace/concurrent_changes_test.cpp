// File commands while another program swaps a folder of the workspace for a link to outside
// and back: each command may fail, but nothing outside may change.
#include <fcntl.h>
#include <stdio.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <thread>

#include "temp_workspace.hpp"
#include "workspace/file_commands.hpp"

namespace tv::workspace::test {
namespace {

// Everything in a folder, links unfollowed: path -> content, "folder" or the link's target.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    std::string key = fs::relative(e.path(), dir).string();
    if (e.is_symlink())
      out[key] = "link to " + fs::read_symlink(e.path()).string();
    else if (e.is_directory())
      out[key] = "folder";
    else
      out[key] = read_file(e.path());
  }
  return out;
}

// Swaps two entries back and forth in one step each time, until stopped.
class Swapper {
 public:
  Swapper(fs::path a, fs::path b)
      : thread_([a = std::move(a), b = std::move(b)](std::stop_token stop) {
          while (!stop.stop_requested())
            ASSERT_EQ(::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE), 0) << errno;
        }) {}

 private:
  std::jthread thread_;
};

struct SwapCase {
  std::string name;
  // Run on the real folder and on the outside folder before the swapping starts.
  std::function<void(const fs::path& folder, int i)> prepare;
  // The command on the path through the swapped folder.
  std::function<void(const WorkspaceRoots& roots, const std::string& flip, int i)> act;
};

class ConcurrentChanges : public BothResolutions<TempWorkspace> {};

TEST_P(ConcurrentChanges, NothingOutsideChangesWhileAFolderIsSwappedForALinkOut) {
  constexpr int kCommands = 200;
  auto n = [](int i) { return std::to_string(i); };
  const SwapCase cases[] = {
      {"write text", nullptr,
       [&](const WorkspaceRoots& r, const std::string& flip, int i) {
         (void)fs_write_file(r, flip + "/w" + n(i) + ".txt", "text " + n(i));
       }},
      {"write bytes", nullptr,
       [&](const WorkspaceRoots& r, const std::string& flip, int i) {
         (void)fs_write_file(r, flip + "/b" + n(i) + ".bin", std::string("\0\xFF\x01", 3));
       }},
      {"create folder", nullptr,
       [&](const WorkspaceRoots& r, const std::string& flip, int i) {
         (void)fs_create_dir(r, flip + "/c" + n(i) + "/sub");
       }},
      {"move", [&](const fs::path& folder, int i) { write_file(folder / ("m" + n(i) + ".md"), "m"); },
       [&](const WorkspaceRoots& r, const std::string& flip, int i) {
         (void)fs_move_path(r, flip + "/m" + n(i) + ".md", flip + "/moved/m" + n(i) + ".md");
       }},
      {"delete file", [&](const fs::path& folder, int i) { write_file(folder / ("d" + n(i) + ".md"), "d"); },
       [&](const WorkspaceRoots& r, const std::string& flip, int i) {
         (void)fs_delete_path(r, flip + "/d" + n(i) + ".md");
       }},
      {"delete folder",
       [&](const fs::path& folder, int i) { write_file(folder / ("v" + n(i)) / "inner" / "keep.md", "k"); },
       [&](const WorkspaceRoots& r, const std::string& flip, int i) {
         (void)fs_delete_path(r, flip + "/v" + n(i));
       }},
  };
  open_ws();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path bait = out / c.name;
    fs::create_directories(ws / "flip");
    fs::create_directories(bait);
    fs::create_symlink(bait, ws / "flip-away");
    for (int i = 0; c.prepare && i < kCommands; ++i) {
      c.prepare(ws / "flip", i);
      c.prepare(bait, i);
    }
    const auto outside = snapshot(out);
    {
      Swapper swapper(ws / "flip", ws / "flip-away");
      for (int i = 0; i < kCommands; ++i) c.act(roots, (ws / "flip").string(), i);
    }
    EXPECT_EQ(snapshot(out), outside);
    fs::remove_all(ws / "flip");
    fs::remove_all(ws / "flip-away");
  }
}

INSTANTIATE_TEST_SUITE_P(Resolutions, ConcurrentChanges, ::testing::Values(Beneath::kernel, Beneath::name_walk),
                         beneath_name);

}  // namespace
}  // namespace tv::workspace::test
