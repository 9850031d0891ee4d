/*
 * Turns paths given as text into operations on open handles, each command ending at its first
 * failure. Reads share one route: the guard resolves the path, the file is opened beneath its
 * allowed folder, and size, time and content all come from that one descriptor. Writes and folder
 * creation use the guard that follows a last link; a delete and the source of a move use the one
 * that keeps it. No state is held here between calls, and the roots are only read.
 */
#include "workspace/file_commands.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/file_io.hpp"
#include "support/os_error.hpp"
#include "support/utf8.hpp"
#include "workspace/disk.hpp"

namespace tv::workspace {
namespace {

// Non-blocking, so that a named pipe cannot hold the window's thread.
Result<UniqueFd> open_for_reading(const WorkspaceRoots& roots, const std::string& path) {
  auto guarded = confine_to_workspace(roots, path);
  if (!guarded) return Failure{guarded.error()};
  return open_guarded(*guarded, O_RDONLY | O_NONBLOCK);
}

Result<std::string> read_text(int fd) {
  auto data = read_whole_file(fd);
  // A failed read keeps its own error; only bytes that did arrive are checked.
  if (data && !is_valid_utf8(*data)) return fail("stream did not contain valid UTF-8");
  return data;
}

FileInfo info_of(const struct stat& st) {
  // The integer division drops anything below a microsecond: 5 s and 1,234,567 ns make 5,001,234
  // microseconds, returned as 5001.234 ms.
  const double micros = static_cast<double>(st.st_mtim.tv_sec) * 1e6 + static_cast<double>(st.st_mtim.tv_nsec / 1000);
  return FileInfo{static_cast<std::uint64_t>(st.st_size), micros / 1000};
}

}  // namespace

Result<std::string> fs_read_file(const WorkspaceRoots& roots, const std::string& path) {
  auto file = open_for_reading(roots, path);
  if (!file) return Failure{file.error()};
  return read_text(file->get());
}

Result<std::optional<std::string>> fs_read_file_capped(const WorkspaceRoots& roots, const std::string& path,
                                                       std::uint64_t max_bytes) {
  auto file = open_for_reading(roots, path);
  if (!file) return Failure{file.error()};
  struct stat info;
  // Asked of the open descriptor, not the path, so the size belongs to the file read below even if
  // the name is replaced meanwhile.
  if (::fstat(file->get(), &info) != 0) return fail(last_os_error());
  // An empty optional is a success, distinct from the empty string an empty file gives. A file of
  // exactly max_bytes is still read.
  if (static_cast<std::uint64_t>(info.st_size) > max_bytes) return std::optional<std::string>{};
  auto text = read_text(file->get());
  if (!text) return Failure{text.error()};
  return std::optional<std::string>(std::move(*text));
}

Result<FileInfo> fs_file_info(const WorkspaceRoots& roots, const std::string& path) {
  auto file = open_for_reading(roots, path);
  if (!file) return Failure{file.error()};
  struct stat info;
  if (::fstat(file->get(), &info) != 0) return fail(last_os_error());
  return info_of(info);
}

Result<std::vector<std::uint8_t>> fs_read_file_bytes(const WorkspaceRoots& roots, const std::string& path) {
  auto file = open_for_reading(roots, path);
  if (!file) return Failure{file.error()};
  auto data = read_whole_file(file->get());
  if (!data) return Failure{data.error()};
  // No UTF-8 check here, so binary content passes unchanged.
  return std::vector<std::uint8_t>(data->begin(), data->end());
}

Result<FileInfo> fs_write_file(const WorkspaceRoots& roots, const std::string& path, std::string_view contents) {
  auto guarded = confine_to_workspace(roots, path);
  if (!guarded) return Failure{guarded.error()};
  // The guard has already resolved a last link whose target exists, so the entry is that target
  // and the link stays in place.
  auto entry = open_entry(*guarded, true);
  if (!entry) return Failure{entry.error()};
  auto written = write_file_atomic_at(entry->folder.get(), entry->name, contents);
  if (!written) return Failure{written.error()};
  return info_of(*written);
}

Status fs_create_dir(const WorkspaceRoots& roots, const std::string& path) {
  auto guarded = confine_to_workspace(roots, path);
  if (!guarded) return Failure{guarded.error()};
  return create_dir_all(*guarded);
}

Status fs_move_path(const WorkspaceRoots& roots, const std::string& source_path,
                    const std::string& destination_path) {
  auto source = confine_entry(roots, source_path);
  if (!source) return Failure{source.error()};
  auto destination = confine_to_workspace(roots, destination_path);
  if (!destination) return Failure{destination.error()};
  // The destination's folders first: they stay even when the source then turns out missing.
  auto to = open_entry(*destination, true);
  if (!to) return Failure{to.error()};
  // No folders are created for the source: a missing one is a failure.
  auto from = open_entry(*source, false);
  if (!from) return Failure{from.error()};
  // An existing file at the destination is replaced; a rename between file systems fails rather
  // than copying.
  if (::renameat(from->folder.get(), from->name.c_str(), to->folder.get(), to->name.c_str()) != 0)
    return fail(last_os_error());
  return ok_status();
}

Status fs_delete_path(const WorkspaceRoots& roots, const std::string& path) {
  auto target = confine_entry(roots, path);
  if (!target) return Failure{target.error()};
  auto entry = open_entry(*target, false);
  if (!entry) return Failure{entry.error()};
  return remove_entry(*entry);
}

}  // namespace tv::workspace
