#include "workspace/tree.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <utility>

#include "support/os_error.hpp"
#include "workspace/paths.hpp"
#include "workspace/text.hpp"

namespace tv::workspace {
namespace {

constexpr std::string_view kHiddenFolder = ".tindravel";

struct CloseDir {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

struct FolderId {
  dev_t dev;
  ino_t ino;
  bool operator==(const FolderId&) const = default;
};

// An entry of a folder listing, with what the sort needs.
struct Listed {
  std::string name;  // bytes as on disk
  bool is_dir;
  std::string sort_key;
};

class TreeBuilder {
 public:
  Result<TreeEntry> build(std::string path, std::string name, bool is_dir) {
    TreeEntry entry;
    entry.is_directory = is_dir;
    entry.name = lossy_utf8(name);
    if (is_dir) {
      if (Status s = fill_children(path, entry.children); !s) return Failure{s.error()};
    }
    entry.path = path_to_slash_string(path);
    return entry;
  }

 private:
  Status fill_children(const std::string& path, std::vector<TreeEntry>& children) {
    std::unique_ptr<DIR, CloseDir> dir(::opendir(path.c_str()));
    if (!dir) return fail(os_error_text(errno));
    struct stat self;
    if (::fstat(::dirfd(dir.get()), &self) != 0) return fail(os_error_text(errno));
    // A folder already on the walk path was reached through a link back to it: stop here.
    const FolderId id{self.st_dev, self.st_ino};
    if (std::find(walk_.begin(), walk_.end(), id) != walk_.end()) return ok_status();

    auto listed = list(dir.get(), path);
    dir.reset();
    if (!listed) return Failure{listed.error()};
    std::stable_sort(listed->begin(), listed->end(), [](const Listed& a, const Listed& b) {
      if (a.is_dir != b.is_dir) return a.is_dir;
      return a.sort_key < b.sort_key;
    });

    walk_.push_back(id);
    children.reserve(listed->size());
    Status outcome = ok_status();
    for (Listed& e : *listed) {
      std::string child_path = join_path(path, e.name);
      auto child = build(std::move(child_path), std::move(e.name), e.is_dir);
      if (!child) {
        outcome = fail(child.error());
        break;
      }
      children.push_back(std::move(*child));
    }
    walk_.pop_back();
    return outcome;
  }

  static Result<std::vector<Listed>> list(DIR* dir, const std::string& path) {
    std::vector<Listed> out;
    // An entry the system fails to deliver ends the listing without a message.
    while (dirent* e = ::readdir(dir)) {
      std::string_view name = e->d_name;
      if (name == "." || name == ".." || name == kHiddenFolder) continue;
      bool is_dir = e->d_type == DT_DIR;
      // Links are followed; the type of the entry itself says enough for everything else.
      if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
        struct stat st;
        std::string full = join_path(path, name);
        if (::stat(full.c_str(), &st) != 0) return fail(os_error_text(errno));
        is_dir = S_ISDIR(st.st_mode);
      }
      out.push_back(Listed{std::string(name), is_dir, lower_case(lossy_utf8(name))});
    }
    return out;
  }

  std::vector<FolderId> walk_;
};

}  // namespace

nlohmann::json to_json(const TreeEntry& entry) {
  nlohmann::json children = nlohmann::json::array();
  for (const TreeEntry& child : entry.children) children.push_back(to_json(child));
  nlohmann::json out = nlohmann::json::object();
  out["children"] = std::move(children);
  out["isDirectory"] = entry.is_directory;
  out["name"] = entry.name;
  out["path"] = entry.path;
  return out;
}

Result<TreeEntry> build_tree_entry(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return fail(os_error_text(errno));
  std::string name(PathParts::of(path).file_name().value_or(""));
  return TreeBuilder().build(path, std::move(name), S_ISDIR(st.st_mode));
}

Result<std::vector<TreeEntry>> fs_list_tree(WorkspaceRoots& roots, const std::string& root_path) {
  if (Status s = fs_register_root(roots, root_path); !s) return Failure{s.error()};
  auto root = canonicalize(root_path);
  if (!root) return Failure{root.error()};
  struct stat st;
  if (::stat(root->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return fail("Workspace root is not a directory");
  auto entry = build_tree_entry(*root);
  if (!entry) return Failure{entry.error()};
  return std::move(entry->children);
}

}  // namespace tv::workspace
