#include "workspace/file_commands.hpp"

#include "support/file_io.hpp"
#include "support/utf8.hpp"
#include "workspace/disk.hpp"
#include "workspace/paths.hpp"

namespace tv::workspace {
namespace {

Result<std::string> read_text(const std::string& path) {
  auto data = read_whole_file(path);
  if (data && !is_valid_utf8(*data)) return fail("stream did not contain valid UTF-8");
  return data;
}

// Creates the folder that will hold `path`, when it has one.
Status create_parent(const std::string& path) {
  auto parent = PathParts::of(path).parent();
  if (!parent || parent->empty()) return ok_status();
  return create_dir_all(*parent);
}

}  // namespace

Result<std::string> fs_read_file(const WorkspaceRoots& roots, const std::string& path) {
  auto resolved = confine_to_workspace(roots, path);
  if (!resolved) return resolved;
  return read_text(*resolved);
}

Result<std::optional<std::string>> fs_read_file_capped(const WorkspaceRoots& roots, const std::string& path,
                                                       std::uint64_t max_bytes) {
  auto resolved = confine_to_workspace(roots, path);
  if (!resolved) return Failure{resolved.error()};
  auto info = file_info(*resolved);
  if (!info) return Failure{info.error()};
  if (static_cast<std::uint64_t>(info->st_size) > max_bytes) return std::optional<std::string>{};
  auto text = read_text(*resolved);
  if (!text) return Failure{text.error()};
  return std::optional<std::string>(std::move(*text));
}

Result<std::vector<std::uint8_t>> fs_read_file_bytes(const WorkspaceRoots& roots, const std::string& path) {
  auto resolved = confine_to_workspace(roots, path);
  if (!resolved) return Failure{resolved.error()};
  auto data = read_whole_file(*resolved);
  if (!data) return Failure{data.error()};
  return std::vector<std::uint8_t>(data->begin(), data->end());
}

Status fs_write_file(const WorkspaceRoots& roots, const std::string& path, std::string_view contents) {
  auto resolved = confine_to_workspace(roots, path);
  if (!resolved) return Failure{resolved.error()};
  if (Status s = create_parent(*resolved); !s) return s;
  return write_file_atomic(*resolved, contents);
}

Status fs_create_dir(const WorkspaceRoots& roots, const std::string& path) {
  auto resolved = confine_to_workspace(roots, path);
  if (!resolved) return Failure{resolved.error()};
  return create_dir_all(*resolved);
}

Status fs_move_path(const WorkspaceRoots& roots, const std::string& source_path,
                    const std::string& destination_path) {
  auto source = confine_entry(roots, source_path);
  if (!source) return Failure{source.error()};
  auto destination = confine_to_workspace(roots, destination_path);
  if (!destination) return Failure{destination.error()};
  if (Status s = create_parent(*destination); !s) return s;
  return rename_path(*source, *destination);
}

Status fs_delete_path(const WorkspaceRoots& roots, const std::string& path) {
  auto target = confine_entry(roots, path);
  if (!target) return Failure{target.error()};
  // The target is canonical or names a link itself, so not following links here reads the
  // same entry the guard admitted.
  auto info = link_info(*target);
  if (!info) return Failure{info.error()};
  return S_ISDIR(info->st_mode) ? remove_tree(*target) : remove_file(*target);
}

}  // namespace tv::workspace
