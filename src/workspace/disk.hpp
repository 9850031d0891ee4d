#pragma once
// Disk operations on paths the guard admitted. Each works beneath the handle of the allowed
// folder that admitted the path, never by the path's text, so a link or rename made inside
// the workspace meanwhile can make it fail but never lead it outside. Failures carry the
// system error text of the call that failed.
#include <string>

#include "support/result.hpp"
#include "support/unique_fd.hpp"
#include "workspace/roots.hpp"

namespace tv::workspace {

// An entry by the handle of the folder holding it and its own name, so that acting on it
// (replacing, renaming, removing) never follows a link in its place.
struct Entry {
  UniqueFd folder;
  std::string name;
};

// Opens the file or folder at the path with the open flags given.
Result<UniqueFd> open_guarded(const GuardedPath& path, int flags);

// The path's entry. With `create_folders`, the folder holding it is created first with every
// missing ancestor (an existing folder is no error).
Result<Entry> open_entry(const GuardedPath& path, bool create_folders);

// mkdir -p: an existing folder is no error, an existing file is.
Status create_dir_all(const GuardedPath& path);

// Removes the entry: a folder with everything in it, anything else (a link included) itself.
// Links inside a removed folder are removed, never followed.
Status remove_entry(const Entry& entry);

}  // namespace tv::workspace
