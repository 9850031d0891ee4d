#include "app/git_repo.hpp"

#include <system_error>

#include "app/child_process.hpp"
#include "support/data_dirs.hpp"
#include "support/unicode_space.hpp"
#include "support/utf8.hpp"

namespace tv::app {
namespace fs = std::filesystem;

namespace {

// Program output as text: invalid UTF-8 replaced, white space trimmed at both ends.
std::string output_text(const std::string& bytes) {
  return std::string(trim_unicode_space(to_valid_utf8(bytes)));
}

}  // namespace

Result<fs::path> resolve_git_start_dir(const std::optional<std::string>& path) {
  const std::string input = path.value_or("");
  const std::string_view trimmed = trim_unicode_space(input);
  if (trimmed.empty() || trimmed == "~") {
    if (auto home = home_dir()) return *home;
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    if (ec) return fail("Unable to determine a working directory");
    return cwd;
  }

  fs::path candidate = input;
  if (input.starts_with("~/")) {
    if (auto home = home_dir()) candidate = *home / input.substr(2);
  }

  // The system would read a path only up to a NUL: a different, possibly existing, path.
  if (input.find('\0') != std::string::npos) return fail("Path does not exist: " + input);
  std::error_code ec;
  fs::file_status status = fs::status(candidate, ec);
  if (ec || !fs::exists(status)) return fail("Path does not exist: " + input);
  if (fs::is_directory(status)) return candidate;
  // Anything else that exists is a file, and a file always has a parent folder here; a
  // bare file name's is the current folder.
  fs::path parent = candidate.parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

Result<nlohmann::ordered_json> git_resolve_repo(const std::optional<std::string>& path) {
  auto start = resolve_git_start_dir(path);
  if (!start) return fail(start.error());

  auto top = run_program("git", {"rev-parse", "--show-toplevel"}, *start);
  if (!top) return fail("Failed to spawn git: " + top.error());
  if (top->exit_code != 0) return fail(output_text(top->err));
  std::string root = output_text(top->out);

  auto head = run_program("git", {"rev-parse", "--abbrev-ref", "HEAD"}, root);
  if (!head) return fail("Failed to read git branch: " + head.error());

  // git prints what it can even when the branch is unreadable (no commit yet); keep that.
  nlohmann::ordered_json info;
  info["root"] = root;
  info["branch"] = output_text(head->out);
  return info;
}

}  // namespace tv::app
