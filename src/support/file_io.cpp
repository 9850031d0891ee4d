#include "support/file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "support/os_error.hpp"

namespace tv {
namespace {

// Closes a descriptor when it goes out of scope.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now; false (errno set) when the close reports a failure, which can be a lost write.
  bool close() {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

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

// Opens a new temporary file beside `file`; -1 with errno set on failure.
int create_temp_beside(const std::filesystem::path& file, std::filesystem::path& temp) {
  std::random_device random;
  for (int attempt = 0; attempt < 16; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(random()));
    temp = file.parent_path() / ("." + file.filename().string() + suffix);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Makes the rename itself durable; a failure here loses nothing that was there before.
void sync_folder(const std::filesystem::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

Result<std::string> read_whole_file(const std::filesystem::path& file) {
  // Non-blocking, so that a named pipe cannot hold the caller (often the window's thread).
  Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return fail(last_os_error());
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return fail(last_os_error());
  std::string content;
  // One more than the size, so the end shows without growing the buffer.
  content.resize(S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) + 1 : 65536);
  std::size_t used = 0;
  for (;;) {
    if (used == content.size()) content.resize(content.size() * 2);
    ssize_t n = ::read(fd.get(), content.data() + used, content.size() - used);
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
  struct stat existing {};
  bool keep_mode = ::stat(file.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);

  std::filesystem::path temp;
  Fd fd(create_temp_beside(file, temp));
  if (fd.get() < 0) return fail(last_os_error());
  auto failed = [&temp] {
    int err = errno;
    ::unlink(temp.c_str());
    return fail(os_error_text(err));
  };
  if (keep_mode && ::fchmod(fd.get(), existing.st_mode & 07777) != 0) return failed();
  if (!write_all(fd.get(), bytes) || ::fsync(fd.get()) != 0 || !fd.close()) return failed();
  if (::rename(temp.c_str(), file.c_str()) != 0) return failed();
  sync_folder(file.parent_path());
  return ok_status();
}

}  // namespace tv
