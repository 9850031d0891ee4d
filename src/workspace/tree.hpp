#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/result.hpp"
#include "workspace/roots.hpp"

namespace tv::workspace {

// One node of a folder tree as the page reads it.
struct TreeEntry {
  std::vector<TreeEntry> children;  // empty for a file
  bool is_directory = false;
  std::string name;  // text: bytes that are not UTF-8 show as U+FFFD
  std::string path;  // canonical root + the names down to the entry, links not resolved
};

// Keys in the order children, isDirectory, name, path (also their sorted order, which is
// how the command reply writes object keys).
nlohmann::json to_json(TreeEntry entry);
// The entries as a JSON array, in their order.
nlohmann::json to_json(std::vector<TreeEntry> entries);

// The entry of a path with its whole subtree: folders first, then by lower-cased name, the
// order of the listing kept among equals; ".tindravel" left out. Links are followed, but
// each folder is expanded once per listing: where it lies in the tree when it does, else
// under the first link to it; any other link to it is listed without children.
Result<TreeEntry> build_tree_entry(const std::string& path);

// Registers the folder as a root and gives the entries below it.
Result<std::vector<TreeEntry>> fs_list_tree(WorkspaceRoots& roots, const std::string& root_path);

}  // namespace tv::workspace
