#include "workspace/disk.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string_view>
#include <vector>

#include "support/os_error.hpp"
#include "workspace/beneath.hpp"
#include "workspace/paths.hpp"

namespace tv::workspace {
namespace {

Failure os_failure(int err) { return fail(os_error_text(err)); }

// The path below its allowed folder, "" for the folder itself. A path the system could not
// take whole fails as it would there.
Result<std::string_view> below_folder(const GuardedPath& path) {
  if (path.path.size() >= PATH_MAX) return os_failure(ENAMETOOLONG);
  std::string_view rest = std::string_view(path.path).substr(path.folder.size());
  if (rest.starts_with('/')) rest.remove_prefix(1);
  return rest;
}

// An allowed folder is a root the user opened or the program's own data folder, so its own
// path is trusted; it is created (walking down from "/") only for the commands that create.
Result<UniqueFd> open_allowed_folder(const std::string& folder, bool create) {
  if (!create) {
    UniqueFd fd(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid()) return os_failure(errno);
    return fd;
  }
  UniqueFd top(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!top.valid()) return os_failure(errno);
  return create_folders_beneath(top.get(), std::string_view(folder).substr(1));
}

// Removes everything inside the open folder. Sub-folders are opened relative to it without
// following links, so nothing outside the folder can be reached even if entries change.
Status clear_folder(int dir_fd) {
  int listing_fd = ::openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing_fd < 0) return os_failure(errno);
  DIR* dir = ::fdopendir(listing_fd);
  if (!dir) {
    int err = errno;
    ::close(listing_fd);
    return os_failure(err);
  }
  std::vector<std::pair<std::string, unsigned char>> entries;
  errno = 0;
  while (dirent* e = ::readdir(dir)) {
    std::string_view name = e->d_name;
    if (name != "." && name != "..") entries.emplace_back(name, e->d_type);
  }
  int read_err = errno;
  ::closedir(dir);
  if (read_err) return os_failure(read_err);

  for (auto& [name, type] : entries) {
    bool is_dir = type == DT_DIR;
    if (type == DT_UNKNOWN) {
      struct stat st;
      if (::fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return os_failure(errno);
      is_dir = S_ISDIR(st.st_mode);
    }
    if (is_dir) {
      UniqueFd sub(::openat(dir_fd, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (!sub.valid()) return os_failure(errno);
      if (Status cleared = clear_folder(sub.get()); !cleared) return cleared;
    }
    if (::unlinkat(dir_fd, name.c_str(), is_dir ? AT_REMOVEDIR : 0) != 0) return os_failure(errno);
  }
  return ok_status();
}

}  // namespace

Result<UniqueFd> open_guarded(const GuardedPath& path, int flags) {
  auto below = below_folder(path);
  if (!below) return Failure{below.error()};
  auto folder = open_allowed_folder(path.folder, false);
  if (!folder) return Failure{folder.error()};
  return open_beneath(folder->get(), *below, flags);
}

Result<Entry> open_entry(const GuardedPath& path, bool create_folders) {
  auto below = below_folder(path);
  if (!below) return Failure{below.error()};
  if (below->empty()) {
    // The allowed folder itself: its entry is in the folder above it.
    PathParts parts = PathParts::of(path.folder);
    auto above = open_allowed_folder(parts.parent().value_or("/"), create_folders);
    if (!above) return Failure{above.error()};
    return Entry{std::move(*above), std::string(parts.file_name().value_or("."))};
  }
  auto folder = open_allowed_folder(path.folder, create_folders);
  if (!folder) return Failure{folder.error()};
  PathParts parts = PathParts::of(*below);
  const std::string parent = parts.parent().value_or("");
  auto holder = create_folders ? create_folders_beneath(folder->get(), parent)
                               : open_beneath(folder->get(), parent, O_PATH | O_DIRECTORY);
  if (!holder) return Failure{holder.error()};
  return Entry{std::move(*holder), std::string(parts.components.back())};
}

Status create_dir_all(const GuardedPath& path) {
  auto below = below_folder(path);
  if (!below) return Failure{below.error()};
  auto folder = open_allowed_folder(path.folder, true);
  if (!folder) return Failure{folder.error()};
  auto made = create_folders_beneath(folder->get(), *below);
  if (!made) return Failure{made.error()};
  return ok_status();
}

Status remove_entry(const Entry& entry) {
  const int at = entry.folder.get();
  const char* name = entry.name.c_str();
  struct stat st;
  if (::fstatat(at, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return os_failure(errno);
  if (!S_ISDIR(st.st_mode)) {
    if (::unlinkat(at, name, 0) != 0) return os_failure(errno);
    return ok_status();
  }
  UniqueFd dir(::openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!dir.valid()) return os_failure(errno);
  if (Status cleared = clear_folder(dir.get()); !cleared) return cleared;
  if (::unlinkat(at, name, AT_REMOVEDIR) != 0) return os_failure(errno);
  return ok_status();
}

}  // namespace tv::workspace
