#include "workspace/resolve.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "support/os_error.hpp"
#include "support/unique_fd.hpp"

namespace tv::workspace {
namespace {

// As many links as the kernel follows in one lookup.
constexpr int kMaxLinks = 40;

// The target of the link `name`; nothing (errno set) on failure.
std::optional<std::string> read_link(int dir_fd, const std::string& name) {
  std::string target(256, '\0');
  for (;;) {
    ssize_t n = ::readlinkat(dir_fd, name.c_str(), target.data(), target.size());
    if (n < 0) return std::nullopt;
    if (static_cast<std::size_t>(n) < target.size()) {
      target.resize(static_cast<std::size_t>(n));
      return target;
    }
    target.resize(target.size() * 2);
  }
}

// Walks down from "/" or the current folder, holding the handle of the folder reached. The
// canonical path is a chain of names in which every state stays addressable, so a component
// that fails can be undone without copying the path.
class Walker {
 public:
  bool start(bool absolute) {
    if (absolute) {
      dir_ = UniqueFd(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
      return dir_.valid();
    }
    std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
    if (!cwd) return false;
    for (std::string_view name : PathParts::of(cwd.get()).components) push(std::string(name));
    dir_ = UniqueFd(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    return dir_.valid();
  }

  // Resolves one component with every link it leads through. On failure (errno set) the
  // canonical path is left as it was before, and the walk goes no further.
  bool step(std::string_view component, bool must_be_folder) {
    const std::size_t before = at_;
    bool ok = advance(component);
    int err = errno;
    if (ok && must_be_folder && !at_folder_) {
      ok = false;
      err = ENOTDIR;
    }
    if (!ok) {
      at_ = before;
      errno = err;
    }
    return ok;
  }

  // Takes `name` as it is when it is a link in the folder reached.
  bool take_if_link(std::string_view name) {
    struct stat st;
    std::string n(name);
    if (!at_folder_ || ::fstatat(dir_.get(), n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(st.st_mode))
      return false;
    push(std::move(n));
    return true;
  }

  std::string canonical() const {
    std::vector<const std::string*> names;
    for (std::size_t i = at_; i != 0; i = chain_[i].parent) names.push_back(&chain_[i].name);
    std::string out;
    for (auto it = names.rbegin(); it != names.rend(); ++it) out += "/" + **it;
    return out.empty() ? "/" : out;
  }

 private:
  struct Node {
    std::string name;
    std::size_t parent;
  };

  void push(std::string name) {
    chain_.push_back({std::move(name), at_});
    at_ = chain_.size() - 1;
  }

  bool advance(std::string_view component) {
    std::deque<std::string> pending{std::string(component)};
    while (!pending.empty()) {
      std::string name = std::move(pending.front());
      pending.pop_front();
      if (!at_folder_) {
        errno = ENOTDIR;
        return false;
      }
      if (name == ".") continue;
      if (name == "..") {
        UniqueFd up(::openat(dir_.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!up.valid()) return false;
        dir_ = std::move(up);
        at_ = chain_[at_].parent;
        continue;
      }
      UniqueFd entry(::openat(dir_.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
      struct stat st;
      if (!entry.valid() || ::fstat(entry.get(), &st) != 0) return false;
      if (S_ISLNK(st.st_mode)) {
        if (++links_ > kMaxLinks) {
          errno = ELOOP;
          return false;
        }
        auto target = read_link(dir_.get(), name);
        if (!target) return false;
        PathParts parts = PathParts::of(*target);
        if (parts.absolute) {
          UniqueFd top(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
          if (!top.valid()) return false;
          dir_ = std::move(top);
          at_ = 0;
        }
        for (auto it = parts.components.rbegin(); it != parts.components.rend(); ++it) pending.emplace_front(*it);
        continue;
      }
      push(std::move(name));
      if (S_ISDIR(st.st_mode))
        dir_ = std::move(entry);
      else
        at_folder_ = false;
    }
    return true;
  }

  std::vector<Node> chain_{{"", 0}};  // [0] is "/"
  std::size_t at_ = 0;
  UniqueFd dir_;
  bool at_folder_ = true;
  int links_ = 0;
};

}  // namespace

Resolution resolve_leading(std::string_view path, bool keep_last_link) {
  Resolution r;
  r.parts = PathParts::of(path);
  Walker walker;
  r.started = walker.start(r.parts.absolute);
  if (!r.started) {
    r.error = errno;
    return r;
  }
  const auto& names = r.parts.components;
  // Whether the last component has a parent in the path ("x" alone has none).
  const bool last_has_parent = r.parts.absolute || names.size() > 1;
  for (; r.resolved < names.size(); ++r.resolved) {
    const bool last = r.resolved + 1 == names.size();
    if (last && keep_last_link && last_has_parent && r.parts.file_name() && walker.take_if_link(names.back()))
      continue;
    // A trailing "/" asks for a folder, as it does of the system.
    if (!walker.step(names[r.resolved], last && path.ends_with('/'))) {
      r.error = errno;
      break;
    }
  }
  r.canonical = walker.canonical();
  return r;
}

Result<std::string> canonicalize(const std::string& path) {
  // The system would see only the part before a NUL byte.
  if (path.find('\0') != std::string::npos) return fail("Path contains a NUL character");
  if (path.empty()) return fail(os_error_text(ENOENT));
  Resolution r = resolve_leading(path, false);
  if (!r.started || r.resolved < r.parts.components.size()) return fail(os_error_text(r.error));
  return std::move(r.canonical);
}

}  // namespace tv::workspace
