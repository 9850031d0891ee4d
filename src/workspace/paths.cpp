/*
 * Splits, normalises, compares and joins paths purely as text. PathParts::of cuts a path into
 * views of the caller's text, which must outlive the parts, while parent and join build new
 * strings. Normalising runs on the same split, and lies_within relies on its arguments already
 * being in that form.
 */
#include "workspace/paths.hpp"

#include "support/utf8.hpp"

namespace tv::workspace {

PathParts PathParts::of(std::string_view path) {
  PathParts parts;
  parts.absolute = path.starts_with('/');
  std::size_t pos = 0;
  while (pos < path.size()) {
    std::size_t end = path.find('/', pos);
    if (end == std::string_view::npos) end = path.size();
    std::string_view name = path.substr(pos, end - pos);
    // "./a/./b" gives ".", "a", "b", but "/./a" gives only "a".
    const bool leading_dot = name == "." && pos == 0;
    if (!name.empty() && (name != "." || leading_dot)) parts.components.push_back(name);
    pos = end + 1;
  }
  return parts;
}

std::optional<std::string_view> PathParts::file_name() const {
  if (components.empty()) return std::nullopt;
  std::string_view last = components.back();
  if (last == "." || last == "..") return std::nullopt;
  return last;
}

std::optional<std::string> PathParts::parent() const {
  if (components.empty()) return std::nullopt;
  PathParts up = *this;
  up.components.pop_back();
  // The parent of "/a" is "/", and that of "a" is the empty string.
  return up.join();
}

std::string PathParts::join() const {
  std::string out = absolute ? "/" : "";
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (i > 0) out += '/';
    out += components[i];
  }
  return out;
}

std::string normalize_path_components(std::string_view path) {
  PathParts parts = PathParts::of(path);
  PathParts out{parts.absolute, {}};
  for (std::string_view c : parts.components) {
    if (c == ".") continue;
    if (c == "..") {
      // With no name left to drop, ".." vanishes: "/a/../../b" becomes "/b", and a relative "../x"
      // becomes "x".
      if (!out.components.empty()) out.components.pop_back();
      continue;
    }
    out.components.push_back(c);
  }
  return out.join();
}

std::string path_to_slash_string(std::string_view path) { return to_valid_utf8(path); }

bool lies_within(std::string_view path, std::string_view folder) {
  if (!path.starts_with(folder)) return false;
  // The separator check keeps "/ab" out of "/a"; the root "/" already ends in one.
  return path.size() == folder.size() || folder.ends_with('/') || path[folder.size()] == '/';
}

std::string join_path(std::string_view folder, std::string_view name) {
  std::string out(folder);
  if (!out.ends_with('/')) out += '/';
  out += name;
  return out;
}

}  // namespace tv::workspace
