#include "workspace/beneath.hpp"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "support/os_error.hpp"
#include "workspace/paths.hpp"

namespace tv::workspace {
namespace {

std::atomic<bool> forced_walk{false};

int open_kernel_beneath(int folder_fd, std::string_view relative, int flags) {
  std::string path = relative.empty() ? "." : std::string(relative);
  open_how how{};
  how.flags = static_cast<std::uint64_t>(flags | O_CLOEXEC);
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  return static_cast<int>(::syscall(SYS_openat2, folder_fd, path.c_str(), &how, sizeof how));
}

// Whether openat2 is there and allowed: missing before Linux 5.6, and some sandboxes refuse it.
bool kernel_resolves_beneath() {
  static const bool usable = [] {
    UniqueFd top(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    UniqueFd probe(top.valid() ? open_kernel_beneath(top.get(), "", O_PATH | O_DIRECTORY) : -1);
    return probe.valid();
  }();
  return usable && !forced_walk.load();
}

// One name at a time from `folder_fd`, following no link; with `create`, every name is a
// folder and the missing ones are made. The last name opens with `flags`. -1 (errno set) on
// failure.
int walk(int folder_fd, std::string_view relative, int flags, bool create) {
  const std::vector<std::string_view> names = PathParts::of(relative).components;
  if (names.empty()) return ::openat(folder_fd, ".", flags | O_CLOEXEC);
  UniqueFd current;
  int at = folder_fd;
  for (std::size_t i = 0;; ++i) {
    const std::string name(names[i]);
    const bool last = i + 1 == names.size();
    // The relative paths here are canonical; ".." could only lead up and out.
    if (name == "..") {
      errno = EXDEV;
      return -1;
    }
    const int name_flags = (last ? flags : O_PATH | O_DIRECTORY) | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::openat(at, name.c_str(), name_flags);
    if (fd < 0 && errno == ENOENT && create) {
      if (::mkdirat(at, name.c_str(), 0777) != 0 && errno != EEXIST) return -1;
      fd = ::openat(at, name.c_str(), name_flags);
    }
    if (fd < 0) {
      if (create && last && errno == ENOTDIR) errno = EEXIST;
      return -1;
    }
    if (last) return fd;
    current = UniqueFd(fd);
    at = fd;
  }
}

Result<UniqueFd> opened(int fd) {
  if (fd < 0) return fail(last_os_error());
  return UniqueFd(fd);
}

}  // namespace

Result<UniqueFd> open_beneath(int folder_fd, std::string_view relative, int flags) {
  if (kernel_resolves_beneath()) return opened(open_kernel_beneath(folder_fd, relative, flags));
  return opened(walk(folder_fd, relative, flags, false));
}

Result<UniqueFd> create_folders_beneath(int folder_fd, std::string_view relative) {
  constexpr int kFlags = O_PATH | O_DIRECTORY;
  // Usually the folders are all there and one call finds them.
  int fd = kernel_resolves_beneath() ? open_kernel_beneath(folder_fd, relative, kFlags) : -1;
  if (fd < 0) fd = walk(folder_fd, relative, kFlags, true);
  return opened(fd);
}

void force_name_walk(bool on) { forced_walk.store(on); }

}  // namespace tv::workspace
