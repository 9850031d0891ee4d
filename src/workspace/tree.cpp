#include "workspace/tree.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <utility>

#include "support/os_error.hpp"
#include "support/utf8.hpp"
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
  std::string text;  // the name as text
  std::string sort_key;
  bool is_dir;
};

class TreeBuilder {
 public:
  // `folder` is the native path of the entry's folder, `text_path` the entry's text form.
  Result<TreeEntry> build(std::string_view folder, std::string_view name_on_disk, std::string text_path,
                          std::string name, bool is_dir) {
    TreeEntry entry;
    entry.is_directory = is_dir;
    if (is_dir) {
      Status s = fill_children(join_path(folder, name_on_disk), text_path, entry.children);
      if (!s) return Failure{s.error()};
    }
    entry.name = std::move(name);
    entry.path = std::move(text_path);
    return entry;
  }

 private:
  Status fill_children(const std::string& path, const std::string& text_path, std::vector<TreeEntry>& children) {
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
    // Sorting positions rather than the entries themselves keeps the sort from moving strings.
    std::vector<std::size_t> order(listed->size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&entries = *listed](std::size_t ia, std::size_t ib) {
      const Listed& a = entries[ia];
      const Listed& b = entries[ib];
      if (a.is_dir != b.is_dir) return a.is_dir;
      return a.sort_key < b.sort_key;
    });

    walk_.push_back(id);
    children.reserve(listed->size());
    Status outcome = ok_status();
    for (std::size_t i : order) {
      Listed& e = (*listed)[i];
      std::string child_text_path = join_path(text_path, e.text);
      auto child = build(path, e.name, std::move(child_text_path), std::move(e.text), e.is_dir);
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
      std::string text = to_valid_utf8(name);
      std::string sort_key = lower_case(text);
      out.push_back(Listed{std::string(name), std::move(text), std::move(sort_key), is_dir});
    }
    return out;
  }

  std::vector<FolderId> walk_;
};

}  // namespace

nlohmann::json to_json(std::vector<TreeEntry> entries) {
  nlohmann::json out = nlohmann::json::array();
  out.get_ref<nlohmann::json::array_t&>().reserve(entries.size());
  for (TreeEntry& entry : entries) out.push_back(to_json(std::move(entry)));
  return out;
}

nlohmann::json to_json(TreeEntry entry) {
  // The keys go in already sorted, so each insertion lands at the end without a search.
  nlohmann::json::object_t out;
  out.emplace_hint(out.end(), "children", to_json(std::move(entry.children)));
  out.emplace_hint(out.end(), "isDirectory", entry.is_directory);
  out.emplace_hint(out.end(), "name", std::move(entry.name));
  out.emplace_hint(out.end(), "path", std::move(entry.path));
  return out;
}

Result<TreeEntry> build_tree_entry(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return fail(os_error_text(errno));
  PathParts parts = PathParts::of(path);
  std::string_view name = parts.file_name().value_or("");
  std::string folder = parts.parent().value_or(path);
  return TreeBuilder().build(folder, name, path_to_slash_string(path), to_valid_utf8(name), S_ISDIR(st.st_mode));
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
