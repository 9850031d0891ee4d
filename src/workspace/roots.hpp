#pragma once
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "support/result.hpp"

namespace tv::workspace {

// The folders the page has opened as workspaces, in canonical form. Roots are only ever
// added; the lock is held just to insert one or to copy the set out.
class WorkspaceRoots {
 public:
  void add(std::string canonical_root);
  std::vector<std::string> snapshot() const;

 private:
  mutable std::mutex mu_;
  std::set<std::string> roots_;
};

// A path the guard admitted: its resolved form and the allowed folder it lies in, beneath
// which the commands then act.
struct GuardedPath {
  std::string folder;
  std::string path;
};

// Makes an existing folder a workspace root.
Status fs_register_root(WorkspaceRoots& roots, const std::string& root_path);

// The path guard: the canonical form of `path` (for a path that does not exist yet, its
// nearest existing ancestor's canonical form with the missing names appended) when it lies
// within a root or the roaming data folder; the refusal message else.
Result<GuardedPath> confine_to_workspace(const WorkspaceRoots& roots, const std::string& path);

// As confine_to_workspace, except that a path whose last name is a symbolic link resolves to
// the link itself (canonical parent + name), for the commands that move or remove an entry.
Result<GuardedPath> confine_entry(const WorkspaceRoots& roots, const std::string& path);

}  // namespace tv::workspace
