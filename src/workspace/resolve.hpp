#pragma once
// Resolving a path on disk one component at a time, each component once, so the cost grows
// with the path's length only.
#include <cstddef>
#include <string>
#include <string_view>

#include "support/result.hpp"
#include "workspace/paths.hpp"

namespace tv::workspace {

// How far a path resolves: the canonical form of its longest leading part that exists.
struct Resolution {
  PathParts parts;           // views into the resolved text
  bool started = false;      // "/" (or the current folder for a relative path) was reached
  std::size_t resolved = 0;  // leading components of `parts` that resolved
  std::string canonical;     // canonical form of those components, links resolved
  int error = 0;             // why the next component did not resolve
};

// Links are followed as the system does (at most 40 per path); with `keep_last_link`, a last
// name that is a link in a resolved folder is kept as the link itself.
Resolution resolve_leading(std::string_view path, bool keep_last_link);

// The canonical absolute path of an existing path, links resolved; the system error text else.
Result<std::string> canonicalize(const std::string& path);

}  // namespace tv::workspace
