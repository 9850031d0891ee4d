#include "workspace/disk.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <vector>

#include "support/os_error.hpp"
#include "workspace/paths.hpp"

namespace tv::workspace {
namespace {

Failure os_failure(int err) { return fail(os_error_text(err)); }

// Closes a descriptor when the scope ends.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now and reports the error of close itself, which may be a delayed write error.
  int close() {
    int rc = ::close(fd_);
    fd_ = -1;
    return rc == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

int write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// A new, exclusively created file beside `path`; its name is stored in `temp_path`.
int create_temp_beside(const std::string& path, std::string& temp_path) {
  static std::atomic<unsigned> counter{0};
  const std::string folder = PathParts::of(path).parent().value_or("/");
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp_path = join_path(folder, ".tv-write-" + std::to_string(::getpid()) + "-" +
                                      std::to_string(counter.fetch_add(1)) + ".tmp");
    int fd = ::open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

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
      Fd sub(::openat(dir_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (sub.get() < 0) return os_failure(errno);
      if (Status s = clear_folder(sub.get()); !s) return s;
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

Result<std::string> read_whole_file(const std::string& path) {
  // Non-blocking so that a pipe in the workspace cannot hold the window.
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return os_failure(errno);
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) return os_failure(errno);
  std::string data;
  data.resize(S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) + 1 : 65536);
  std::size_t used = 0;
  for (;;) {
    if (used == data.size()) data.resize(data.size() * 2);
    ssize_t n = ::read(fd.get(), data.data() + used, data.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      return os_failure(errno);
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  data.resize(used);
  return data;
}

Status replace_file(const std::string& path, std::string_view contents) {
  struct stat existing;
  const bool exists = ::stat(path.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) return os_failure(EISDIR);

  std::string temp_path;
  Fd fd(create_temp_beside(path, temp_path));
  if (fd.get() < 0) return os_failure(errno);
  int err = write_all(fd.get(), contents);
  if (!err && exists && ::fchmod(fd.get(), existing.st_mode & 07777) != 0) err = errno;
  if (int close_err = fd.close(); !err) err = close_err;
  if (!err && ::rename(temp_path.c_str(), path.c_str()) != 0) err = errno;
  if (err) {
    ::unlink(temp_path.c_str());
    return os_failure(err);
  }
  return ok_status();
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
  {
    Fd dir(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (dir.get() < 0) return os_failure(errno);
    if (Status s = clear_folder(dir.get()); !s) return s;
  }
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
