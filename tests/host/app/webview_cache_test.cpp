/*
 * Checks that web view caches are deleted once for each build stamp, using a throwaway data folder
 * for every test. The stamp file decides: an identical stamp leaves the caches alone, while a
 * missing or different one has them removed and is then replaced by the current stamp. If a folder
 * cannot be removed the old stamp must stay, so the file never claims a clearing that did not
 * finish.
 */
#include "app/webview_cache.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

namespace tv::app {
namespace {

namespace fs = std::filesystem;

// Sets or clears the immutable flag (works for root where chmod does not).
bool set_immutable(const fs::path& file, bool on) {
  // The current flags are read first and only the immutable bit is changed, so the file keeps its
  // others. False means the file could not be opened, or the file system or the caller's rights do
  // not allow the change.
  int fd = ::open(file.c_str(), O_RDONLY);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
  ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return ok;
}

class WebViewCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep runs that go on at the same time out of each other's
    // folders.
    root_ = fs::temp_directory_path() / ("tv-cache-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override {
    // A test may leave an immutable file or a read-only folder behind, and either could make
    // remove_all throw, so both are undone first.
    for (auto& d : fs::recursive_directory_iterator(root_)) {
      set_immutable(d.path(), false);
      ::chmod(d.path().c_str(), 0755);
    }
    fs::remove_all(root_);
  }
  // SetUp creates only root_, so on a first start this folder does not exist yet and the code
  // under test has to create it.
  fs::path local() const { return root_ / "local" / "com.kelmorvane.tindravel"; }
  std::string read_stamp() const {
    std::ifstream in(local() / ".build-fingerprint", std::ios::binary);
    // A missing file reads as an empty string.
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void make_cache_folders() const {
    for (auto folder : kWebViewCacheFolders) {
      fs::create_directories(local() / folder / "sub");
      std::ofstream(local() / folder / "sub" / "entry") << "x";
    }
  }
  fs::path root_;
};

constexpr std::string_view kStamp = "0.2.1+1795203663";

TEST_F(WebViewCacheTest, FirstStartWritesTheStampAndTheNextDeletesNothing) {
  EXPECT_TRUE(clear_caches_once_per_build(local(), kStamp));
  EXPECT_EQ(read_stamp(), kStamp);
  make_cache_folders();
  EXPECT_FALSE(clear_caches_once_per_build(local(), kStamp));
  for (auto folder : kWebViewCacheFolders) EXPECT_TRUE(fs::exists(local() / folder / "sub" / "entry")) << folder;
}

TEST_F(WebViewCacheTest, AnyOtherStampClearsCachesButKeepsLocalStorage) {
  // The stamps are compared byte for byte: the current stamp with a newline added counts as
  // different, and so does an empty file.
  for (std::string old : {std::string(kStamp) + "\n", std::string("0.2.0+1"), std::string()}) {
    SCOPED_TRACE(old);
    make_cache_folders();
    fs::create_directories(local() / "webview/data/storage");
    std::ofstream(local() / ".build-fingerprint", std::ios::binary) << old;
    EXPECT_TRUE(clear_caches_once_per_build(local(), kStamp));
    for (auto folder : kWebViewCacheFolders) EXPECT_FALSE(fs::exists(local() / folder)) << folder;
    EXPECT_TRUE(fs::exists(local() / "webview/data/storage"));
    EXPECT_EQ(read_stamp(), kStamp);
  }
}

TEST_F(WebViewCacheTest, AFolderThatCannotBeRemovedKeepsTheOldStamp) {
  make_cache_folders();
  std::ofstream(local() / ".build-fingerprint", std::ios::binary) << "old";
  // The blocked folder is the second in the list, so the checks on the third and fourth show that
  // one failure does not stop the rest.
  const fs::path stuck = local() / kWebViewCacheFolders[1] / "sub";
  // Root ignores permission bits, so it needs the immutable flag; for other users a folder without
  // write permission is enough.
  if (::geteuid() == 0) {
    if (!set_immutable(stuck / "entry", true)) GTEST_SKIP() << "no way to make a file undeletable here";
  } else {
    ::chmod(stuck.c_str(), 0555);  // its entry cannot be unlinked
  }
  // True means that a clearing was attempted, not that every folder went.
  EXPECT_TRUE(clear_caches_once_per_build(local(), kStamp));
  EXPECT_FALSE(fs::exists(local() / kWebViewCacheFolders[0]));
  EXPECT_FALSE(fs::exists(local() / kWebViewCacheFolders[2]));
  EXPECT_FALSE(fs::exists(local() / kWebViewCacheFolders[3]));
  EXPECT_EQ(read_stamp(), "old");
}

TEST_F(WebViewCacheTest, WithoutALocalDataFolderNothingHappens) {
  EXPECT_FALSE(clear_caches_once_per_build(std::nullopt, kStamp));
}

}  // namespace
}  // namespace tv::app
