#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/result.hpp"

namespace tv::shell {

// Where the file-system plugin may reach: path patterns that start with a folder variable
// ("$APPDATA/**"), each variable standing for a folder. A trailing "/**" admits the folder and
// everything beneath it; a pattern without it admits that one path. A variable without a folder
// admits nothing.
class FsScope {
 public:
  // `folders` maps variables, "$" included ("$DOCUMENT"), to their folders.
  FsScope(std::vector<std::string> patterns, std::map<std::string, std::filesystem::path> folders);

  // The canonical form of an absolute `path` when the scope admits it: the nearest existing
  // ancestor is resolved by the system (so links and ".." cannot lead out), the missing names
  // are appended with "." and ".." resolved by name. Otherwise "forbidden path: <path>".
  Result<std::filesystem::path> admit(const std::string& path) const;

 private:
  bool admits(const std::filesystem::path& canonical) const;

  std::vector<std::string> patterns_;
  std::map<std::string, std::filesystem::path> folders_;
};

// The canonical form of an absolute path as described at FsScope::admit; fails with the
// system's error text when the existing part cannot be resolved (for example a dangling link).
Result<std::filesystem::path> canonical_path(const std::filesystem::path& path);

}  // namespace tv::shell
