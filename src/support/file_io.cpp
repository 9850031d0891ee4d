#include "support/file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "support/os_error.hpp"
#include "support/unique_fd.hpp"

namespace tv {
namespace {

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Opens a new temporary file beside `name` in the folder; -1 with errno set on failure.
int create_temp_beside(int dir_fd, const std::string& name, std::string& temp) {
  std::random_device random;
  for (int attempt = 0; attempt < 16; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(random()));
    temp = "." + name + suffix;
    // O_EXCL also refuses a link planted under the temporary name.
    int fd = ::openat(dir_fd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Makes the rename itself durable; a failure here loses nothing that was there before.
void sync_folder(int dir_fd) {
  UniqueFd fd(::openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.valid()) ::fsync(fd.get());
}

}  // namespace

Result<std::string> read_whole_file(const std::filesystem::path& file) {
  // Non-blocking, so that a named pipe cannot hold the caller (often the window's thread).
  UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) return fail(last_os_error());
  return read_whole_file(fd.get());
}

Result<std::string> read_whole_file(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(last_os_error());
  std::string content;
  // One more than the size, so the end shows without growing the buffer.
  content.resize(S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) + 1 : 65536);
  std::size_t used = 0;
  for (;;) {
    if (used == content.size()) content.resize(content.size() * 2);
    ssize_t n = ::read(fd, content.data() + used, content.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(last_os_error());
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  content.resize(used);
  return content;
}

Status write_file_atomic(const std::filesystem::path& file, std::string_view bytes) {
  std::filesystem::path folder = file.parent_path();
  UniqueFd dir(::open(folder.empty() ? "." : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid()) return fail(last_os_error());
  auto written = write_file_atomic_at(dir.get(), file.filename().string(), bytes);
  if (!written) return Failure{written.error()};
  return ok_status();
}

Result<struct stat> write_file_atomic_at(int dir_fd, const std::string& name, std::string_view bytes) {
  struct stat existing {};
  const bool exists = ::fstatat(dir_fd, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
  // The rename would refuse a folder too, but only after the temporary file was written.
  if (exists && S_ISDIR(existing.st_mode)) return fail(os_error_text(EISDIR));
  const bool keep_mode = exists && S_ISREG(existing.st_mode);

  std::string temp;
  UniqueFd fd(create_temp_beside(dir_fd, name, temp));
  if (!fd.valid()) return fail(last_os_error());
  auto failed = [dir_fd, &temp] {
    int err = errno;
    ::unlinkat(dir_fd, temp.c_str(), 0);
    return fail(os_error_text(err));
  };
  if (keep_mode && ::fchmod(fd.get(), existing.st_mode & 07777) != 0) return failed();
  // The rename keeps the size and last change taken here.
  struct stat written {};
  if (!write_all(fd.get(), bytes) || ::fsync(fd.get()) != 0 || ::fstat(fd.get(), &written) != 0 || !fd.close())
    return failed();
  if (::renameat(dir_fd, temp.c_str(), dir_fd, name.c_str()) != 0) return failed();
  sync_folder(dir_fd);
  return written;
}

}  // namespace tv
