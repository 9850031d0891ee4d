#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv::workspace {

// A path read as components: an optional root "/", then names, with "." dropped except at the
// start of a relative path and ".." kept. Repeated and trailing "/" give no components.
struct PathParts {
  bool absolute = false;
  std::vector<std::string_view> components;

  static PathParts of(std::string_view path);

  // The last component when it is a name (not ".", "..", or nothing).
  std::optional<std::string_view> file_name() const;
  // The path without its last component; nullopt for "" and "/".
  std::optional<std::string> parent() const;
  std::string join() const;
};

// Rebuilds the path from its components: "." skipped, ".." drops the last name (never above
// the root). Touches no disk.
std::string normalize_path_components(std::string_view path);

// The text in which a path goes back to the page. Separators are already "/" here, and "\"
// is an ordinary name character, so only bytes that are not UTF-8 change (to U+FFFD).
std::string path_to_slash_string(std::string_view path);

// True when `path` equals `folder` or lies beneath it by whole components. Both are
// normalised absolute paths.
bool lies_within(std::string_view path, std::string_view folder);

// "a" + "/" + "b", without doubling the separator after the root.
std::string join_path(std::string_view folder, std::string_view name);

}  // namespace tv::workspace
