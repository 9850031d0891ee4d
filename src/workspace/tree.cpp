#include "workspace/tree.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_set>
#include <utility>

#include "support/os_error.hpp"
#include "support/utf8.hpp"
#include "workspace/paths.hpp"
#include "workspace/resolve.hpp"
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

struct FolderIdHash {
  std::size_t operator()(const FolderId& id) const {
    return std::hash<ino_t>()(id.ino) * 31 + std::hash<dev_t>()(id.dev);
  }
};

// An entry of a folder listing, with what the sort needs.
struct Listed {
  std::string name;  // bytes as on disk
  std::string text;  // the name as text
  std::string sort_key;
  bool is_dir;
  bool is_link;
};

// Expands every folder at most once per listing, so the work stays bounded by the entries
// that are really there however links point. Folders are expanded where they lie in the
// tree first; only then are links to folders taken in the order met, each expanded unless
// its folder already was (a link back to an ancestor included), in which case it is listed
// without children.
class TreeBuilder {
 public:
  Result<TreeEntry> build(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return fail(os_error_text(errno));
    TreeEntry entry;
    entry.is_directory = S_ISDIR(st.st_mode);
    entry.name = to_valid_utf8(PathParts::of(path).file_name().value_or(""));
    entry.path = path_to_slash_string(path);
    if (!entry.is_directory) return entry;
    if (Status s = expand(path, entry); !s) return Failure{s.error()};
    while (!links_.empty()) {
      auto [link_path, link_entry] = std::move(links_.front());
      links_.pop_front();
      if (Status s = expand(link_path, *link_entry); !s) return Failure{s.error()};
    }
    return entry;
  }

 private:
  // Fills the children of the folder entry at the native `path`.
  Status expand(const std::string& path, TreeEntry& entry) {
    std::unique_ptr<DIR, CloseDir> dir(::opendir(path.c_str()));
    if (!dir) return fail(os_error_text(errno));
    struct stat self;
    if (::fstat(::dirfd(dir.get()), &self) != 0) return fail(os_error_text(errno));
    if (!expanded_.insert(FolderId{self.st_dev, self.st_ino}).second) return ok_status();

    auto listed = list(dir.get());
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

    // Sized once, so the children keep their places while links among them wait their turn.
    entry.children.resize(listed->size());
    for (std::size_t k = 0; k < order.size(); ++k) {
      Listed& e = (*listed)[order[k]];
      TreeEntry& child = entry.children[k];
      child.is_directory = e.is_dir;
      child.path = join_path(entry.path, e.text);
      child.name = std::move(e.text);
      if (!e.is_dir) continue;
      std::string child_path = join_path(path, e.name);
      if (e.is_link) {
        links_.emplace_back(std::move(child_path), &child);
        continue;
      }
      if (Status s = expand(child_path, child); !s) return s;
    }
    return ok_status();
  }

  static Result<std::vector<Listed>> list(DIR* dir) {
    const int dir_fd = ::dirfd(dir);
    std::vector<Listed> out;
    // An entry the system fails to deliver ends the listing without a message.
    while (dirent* e = ::readdir(dir)) {
      std::string_view name = e->d_name;
      if (name == "." || name == ".." || name == kHiddenFolder) continue;
      bool is_dir = e->d_type == DT_DIR;
      bool is_link = e->d_type == DT_LNK;
      struct stat st;
      if (e->d_type == DT_UNKNOWN) {
        if (::fstatat(dir_fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return fail(os_error_text(errno));
        is_dir = S_ISDIR(st.st_mode);
        is_link = S_ISLNK(st.st_mode);
      }
      // Links are followed; the type of the entry itself says enough for everything else.
      if (is_link) {
        if (::fstatat(dir_fd, e->d_name, &st, 0) != 0) return fail(os_error_text(errno));
        is_dir = S_ISDIR(st.st_mode);
      }
      std::string text = to_valid_utf8(name);
      std::string sort_key = lower_case(text);
      out.push_back(Listed{std::string(name), std::move(text), std::move(sort_key), is_dir, is_link});
    }
    return out;
  }

  std::unordered_set<FolderId, FolderIdHash> expanded_;
  std::deque<std::pair<std::string, TreeEntry*>> links_;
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

Result<TreeEntry> build_tree_entry(const std::string& path) { return TreeBuilder().build(path); }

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
