#pragma once
// The file commands of the page. Each passes its paths through the guard first and then acts
// only on the path the guard resolved, beneath the handle of the folder that admitted it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/result.hpp"
#include "workspace/roots.hpp"

namespace tv::workspace {

Result<std::string> fs_read_file(const WorkspaceRoots& roots, const std::string& path);

// Nothing (without reading) when the file is larger than max_bytes.
Result<std::optional<std::string>> fs_read_file_capped(const WorkspaceRoots& roots, const std::string& path,
                                                       std::uint64_t max_bytes);

// What tells a file's content apart from what was read before: its size and its last change.
struct FileInfo {
  std::uint64_t size = 0;
  double modified_ms = 0;  // since 1970, to the microsecond
};

// Without reading the file.
Result<FileInfo> fs_file_info(const WorkspaceRoots& roots, const std::string& path);

Result<std::vector<std::uint8_t>> fs_read_file_bytes(const WorkspaceRoots& roots, const std::string& path);

// Text and byte writes alike; missing parent folders are created. Answers what the write left
// on disk, so a change made by another program right after it still shows as a change.
Result<FileInfo> fs_write_file(const WorkspaceRoots& roots, const std::string& path, std::string_view contents);

Status fs_create_dir(const WorkspaceRoots& roots, const std::string& path);

// A source that is a symbolic link moves the link itself.
Status fs_move_path(const WorkspaceRoots& roots, const std::string& source_path,
                    const std::string& destination_path);

// A symbolic link is removed itself; a folder with everything in it.
Status fs_delete_path(const WorkspaceRoots& roots, const std::string& path);

}  // namespace tv::workspace
