/*
 * Decides whether a path lies inside the configured folders. The asked path and the folder of a
 * pattern go through the same canonicalisation, so two resolved spellings are compared, name by
 * name. Malformed text is refused before the system is asked, and the caller gets back the
 * canonical path that was checked, not its own text.
 */
#include "shell/fs_scope.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "support/os_error.hpp"

namespace tv::shell {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kAnyDepth = "/**";

// Whether `path` is `folder` or lies beneath it, by whole names.
bool within(const fs::path& path, const fs::path& folder) {
  // With folder /a/b, the path /a/bc/d stops at "b" against "bc" and is refused, while /a/b/c uses
  // up the folder's names and is admitted.
  auto [f, p] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return f == folder.end();
}

}  // namespace

Result<fs::path> canonical_path(const fs::path& path) {
  // The longest prefix that exists (a dangling link counts: it must not be written through).
  fs::path existing = path.root_path();
  fs::path missing;
  for (const fs::path& name : path.relative_path()) {
    // Nothing can exist below a missing name, so the rest is appended unasked: with only /home/u
    // present, /home/u/new/a.txt splits into /home/u and new/a.txt.
    if (!missing.empty()) {
      missing /= name;
      continue;
    }
    struct stat st;
    if (::lstat((existing / name).c_str(), &st) == 0) {
      existing /= name;
    } else if (errno == ENOENT || errno == ENOTDIR) {
      missing = name;
    } else {
      return fail(last_os_error());
    }
  }
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(existing.c_str(), nullptr), &std::free);
  if (!real) return fail(last_os_error());
  fs::path result = (fs::path(real.get()) / missing).lexically_normal();
  // A trailing separator leaves an empty last name.
  if (!result.has_filename() && result != result.root_path()) result = result.parent_path();
  return result;
}

FsScope::FsScope(std::vector<std::string> patterns, std::map<std::string, fs::path> folders)
    : patterns_(std::move(patterns)), folders_(std::move(folders)) {}

Result<fs::path> FsScope::admit(const std::string& path) const {
  auto forbidden = [&path] { return fail("forbidden path: " + path); };
  // C calls stop at a NUL, so the path checked and the path opened could differ.
  if (path.find('\0') != std::string::npos || !fs::path(path).is_absolute()) return forbidden();
  auto canonical = canonical_path(path);
  if (!canonical || !admits(*canonical)) return forbidden();
  return canonical;
}

bool FsScope::admits(const fs::path& canonical) const {
  for (std::string_view pattern : patterns_) {
    bool any_depth = pattern.ends_with(kAnyDepth);
    if (any_depth) pattern.remove_suffix(kAnyDepth.size());
    std::string_view variable = pattern.substr(0, pattern.find('/'));
    auto folder = folders_.find(std::string(variable));
    // With an empty folder the rest alone would be read as a path from the root.
    if (!variable.starts_with('$') || folder == folders_.end() || folder->second.empty()) continue;
    std::string rest(pattern.substr(variable.size()));
    auto target = canonical_path(folder->second.string() + rest);
    if (!target) continue;
    if (any_depth ? within(canonical, *target) : canonical == *target) return true;
  }
  return false;
}

}  // namespace tv::shell
