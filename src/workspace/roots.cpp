#include "workspace/roots.hpp"

#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "support/data_dirs.hpp"
#include "workspace/paths.hpp"

namespace tv::workspace {
namespace {

bool is_directory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The missing tail of a path that does not exist, appended to its nearest existing ancestor.
Result<std::string> resolve_missing(const std::string& path) {
  std::vector<std::string> missing;
  std::string current = path;
  for (;;) {
    PathParts parts = PathParts::of(current);
    auto name = parts.file_name();
    if (!name) return fail("Invalid path");
    missing.emplace_back(*name);
    auto parent = parts.parent();
    if (!parent || parent->empty()) return fail("Path has no resolvable parent");
    current = *parent;
    if (auto base = canonicalize(current)) {
      std::string resolved = *base;
      for (auto it = missing.rbegin(); it != missing.rend(); ++it) resolved = join_path(resolved, *it);
      return normalize_path_components(resolved);
    }
    if (!PathParts::of(current).parent()) return fail("No existing ancestor for path");
  }
}

Result<std::string> resolve(const std::string& path) {
  // Names with a NUL byte cannot reach the system intact; the call would see a shorter path.
  if (path.find('\0') != std::string::npos) return fail("Invalid path");
  if (auto canonical = canonicalize(path)) return canonical;
  return resolve_missing(path);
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

Result<std::string> admit(const WorkspaceRoots& roots, std::string resolved) {
  std::vector<std::string> allowed = allowed_folders(roots);
  if (allowed.empty()) return fail("No workspace is open; file access is not permitted");
  for (const std::string& folder : allowed)
    if (lies_within(resolved, folder)) return resolved;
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

Result<std::string> confine_to_workspace(const WorkspaceRoots& roots, const std::string& path) {
  auto resolved = resolve(path);
  if (!resolved) return resolved;
  return admit(roots, std::move(*resolved));
}

Result<std::string> confine_entry(const WorkspaceRoots& roots, const std::string& path) {
  PathParts parts = PathParts::of(path);
  auto name = parts.file_name();
  auto parent = parts.parent();
  if (name && parent && !parent->empty() && path.find('\0') == std::string::npos) {
    if (auto folder = canonicalize(*parent)) {
      std::string location = join_path(*folder, *name);
      struct stat st;
      if (::lstat(location.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return admit(roots, std::move(location));
    }
  }
  return confine_to_workspace(roots, path);
}

}  // namespace tv::workspace
