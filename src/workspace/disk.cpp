#include "workspace/disk.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "support/os_error.hpp"
#include "workspace/paths.hpp"

namespace tv::workspace {
namespace {

Failure os_failure(int err) { return fail(os_error_text(err)); }

// Removes everything inside the open folder. Sub-folders are opened relative to it without
// following links, so nothing outside the folder can be reached even if entries change.
Status clear_folder(int dir_fd) {
  int listing_fd = ::dup(dir_fd);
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
      int sub = ::openat(dir_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub < 0) return os_failure(errno);
      Status cleared = clear_folder(sub);
      ::close(sub);
      if (!cleared) return cleared;
    }
    if (::unlinkat(dir_fd, name.c_str(), is_dir ? AT_REMOVEDIR : 0) != 0) return os_failure(errno);
  }
  return ok_status();
}

}  // namespace

Result<struct stat> file_info(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return os_failure(errno);
  return st;
}

Result<struct stat> link_info(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return os_failure(errno);
  return st;
}

Status create_dir_all(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) == 0) return ok_status();
  int err = errno;
  if (err == ENOENT) {
    auto parent = PathParts::of(path).parent();
    if (parent && !parent->empty()) {
      if (Status s = create_dir_all(*parent); !s) return s;
      if (::mkdir(path.c_str(), 0777) == 0) return ok_status();
      err = errno;
    }
  }
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return ok_status();
  return os_failure(err);
}

Status remove_tree(const std::string& path) {
  int dir = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) return os_failure(errno);
  Status cleared = clear_folder(dir);
  ::close(dir);
  if (!cleared) return cleared;
  if (::rmdir(path.c_str()) != 0) return os_failure(errno);
  return ok_status();
}

Status remove_file(const std::string& path) {
  if (::unlink(path.c_str()) != 0) return os_failure(errno);
  return ok_status();
}

Status rename_path(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return os_failure(errno);
  return ok_status();
}

}  // namespace tv::workspace
