#include "workspace/roots.hpp"

#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "support/data_dirs.hpp"
#include "workspace/paths.hpp"
#include "workspace/resolve.hpp"

namespace tv::workspace {
namespace {

bool is_directory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The canonical form of `path`, or for a path that does not exist, the canonical form of its
// nearest existing ancestor with the missing names appended. The names that do not resolve
// are checked from the end back, as walking up the path one parent at a time would meet them.
Result<std::string> resolve(const std::string& path, bool keep_last_link) {
  // Names with a NUL byte cannot reach the system intact; the call would see a shorter path.
  if (path.find('\0') != std::string::npos) return fail("Invalid path");
  Resolution r = resolve_leading(path, keep_last_link);
  const auto& names = r.parts.components;
  if (r.started && r.resolved == names.size() && !path.empty()) return std::move(r.canonical);
  for (std::size_t count = names.size();; --count) {
    // `count` components make the current path; its parent has one fewer.
    if (count == 0 || names[count - 1] == "." || names[count - 1] == "..") return fail("Invalid path");
    const std::size_t parent = count - 1;
    if (parent == 0 && !r.parts.absolute) return fail("Path has no resolvable parent");
    if (r.started && parent == r.resolved) {
      std::string resolved = std::move(r.canonical);
      for (std::size_t i = parent; i < names.size(); ++i) {
        if (!resolved.ends_with('/')) resolved += '/';
        resolved += names[i];
      }
      return resolved;
    }
    if (parent == 0) return fail("No existing ancestor for path");
  }
}

// The folders a resolved path may lie in: the roots, then the roaming data folder.
std::vector<std::string> allowed_folders(const WorkspaceRoots& roots) {
  std::vector<std::string> allowed = roots.snapshot();
  std::optional<std::string> data_dir;
  try {
    data_dir = tv::roaming_data_dir().string();
  } catch (const std::filesystem::filesystem_error&) {
    // No home folder and no working folder: there is no data folder to admit.
  }
  if (data_dir) {
    auto canonical = canonicalize(*data_dir);
    allowed.push_back(canonical ? *canonical : normalize_path_components(*data_dir));
  }
  return allowed;
}

Result<GuardedPath> admit(const WorkspaceRoots& roots, std::string resolved) {
  std::vector<std::string> allowed = allowed_folders(roots);
  if (allowed.empty()) return fail("No workspace is open; file access is not permitted");
  for (std::string& folder : allowed)
    if (lies_within(resolved, folder)) return GuardedPath{std::move(folder), std::move(resolved)};
  return fail("Access denied: path is outside the workspace (" + path_to_slash_string(resolved) + ")");
}

}  // namespace

void WorkspaceRoots::add(std::string canonical_root) {
  std::lock_guard lock(mu_);
  roots_.insert(std::move(canonical_root));
}

std::vector<std::string> WorkspaceRoots::snapshot() const {
  std::lock_guard lock(mu_);
  return {roots_.begin(), roots_.end()};
}

Status fs_register_root(WorkspaceRoots& roots, const std::string& root_path) {
  auto canonical = canonicalize(root_path);
  if (!canonical) return fail("Cannot register workspace root '" + root_path + "': " + canonical.error());
  if (!is_directory(*canonical)) return fail("Workspace root is not a directory");
  roots.add(std::move(*canonical));
  return ok_status();
}

Result<GuardedPath> confine_to_workspace(const WorkspaceRoots& roots, const std::string& path) {
  auto resolved = resolve(path, false);
  if (!resolved) return Failure{resolved.error()};
  return admit(roots, std::move(*resolved));
}

Result<GuardedPath> confine_entry(const WorkspaceRoots& roots, const std::string& path) {
  auto resolved = resolve(path, true);
  if (!resolved) return Failure{resolved.error()};
  return admit(roots, std::move(*resolved));
}

}  // namespace tv::workspace
