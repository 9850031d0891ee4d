#include <utility>

#include "app/commands.hpp"
#include "workspace/file_commands.hpp"
#include "workspace/roots.hpp"
#include "workspace/tree.hpp"

namespace tv::app {
namespace {

// Built as the replies' own type: a conversion would copy every text read once more.
using json = nlohmann::ordered_json;
using workspace::WorkspaceRoots;

std::shared_ptr<WorkspaceRoots> roots_of(const ArgReader& a) { return a.managed<WorkspaceRoots>("roots"); }

// A command's reply from a body's outcome: its value as JSON, or null for a bare success.
template <class T>
Result<json> reply(Result<T> outcome) {
  if (!outcome) return fail(outcome.error());
  if constexpr (std::is_same_v<T, Unit>)
    return json(nullptr);
  else
    return json(std::move(*outcome));
}

// As the page compares them: a file's size and last change.
Result<json> reply(Result<workspace::FileInfo> info) {
  if (!info) return fail(info.error());
  return json{{"size", info->size}, {"modifiedMs", info->modified_ms}};
}

// A command whose one page argument is `path`.
template <class Body>
CommandBody path_command(Body body) {
  return [body](const ArgReader& a) -> Result<json> {
    std::string path = a.text("path");
    return reply(body(*roots_of(a), path));
  };
}

}  // namespace

void add_fs_commands(Dispatcher& d) {
  d.set_body("fs_list_tree", [](const ArgReader& a) -> Result<json> {
    std::string root_path = a.text("rootPath");
    auto tree = workspace::fs_list_tree(*roots_of(a), root_path);
    if (!tree) return fail(tree.error());
    return json(workspace::to_json(std::move(*tree)));
  });
  d.set_body("fs_register_root", [](const ArgReader& a) -> Result<json> {
    std::string root_path = a.text("rootPath");
    return reply(workspace::fs_register_root(*roots_of(a), root_path));
  });
  d.set_body("fs_read_file", path_command(workspace::fs_read_file));
  d.set_body("fs_read_file_capped", [](const ArgReader& a) -> Result<json> {
    std::string path = a.text("path");
    std::uint64_t max_bytes = a.u64("maxBytes");
    auto text = workspace::fs_read_file_capped(*roots_of(a), path, max_bytes);
    if (!text) return fail(text.error());
    return *text ? json(std::move(**text)) : json(nullptr);
  });
  // Many capped reads in one call: each reply of the page's bridge carries a fixed cost that a
  // few hundred bytes of text would not, so a search of many small files asks for them in runs.
  // Each file is read as alone, and answers its text, null, or its own failure.
  d.set_body("fs_read_files_capped", [](const ArgReader& a) -> Result<json> {
    std::vector<std::string> paths = a.texts("paths");
    std::uint64_t max_bytes = a.u64("maxBytes");
    auto roots = roots_of(a);
    json out = json::array();
    for (const auto& path : paths) {
      auto text = workspace::fs_read_file_capped(*roots, path, max_bytes);
      if (!text)
        out.push_back({{"error", text.error()}});
      else
        out.push_back(*text ? json(std::move(**text)) : json(nullptr));
    }
    return out;
  });
  d.set_body("fs_read_file_bytes", path_command(workspace::fs_read_file_bytes));
  d.set_body("fs_file_info", path_command(workspace::fs_file_info));
  d.set_body("fs_write_file", [](const ArgReader& a) -> Result<json> {
    std::string path = a.text("path");
    std::string contents = a.text("contents");
    return reply(workspace::fs_write_file(*roots_of(a), path, contents));
  });
  d.set_body("fs_write_file_bytes", [](const ArgReader& a) -> Result<json> {
    std::string path = a.text("path");
    std::vector<std::uint8_t> contents = a.bytes("contents");
    std::string_view view(reinterpret_cast<const char*>(contents.data()), contents.size());
    return reply(workspace::fs_write_file(*roots_of(a), path, view));
  });
  d.set_body("fs_create_dir", path_command(workspace::fs_create_dir));
  d.set_body("fs_move_path", [](const ArgReader& a) -> Result<json> {
    std::string source = a.text("sourcePath");
    std::string destination = a.text("destinationPath");
    return reply(workspace::fs_move_path(*roots_of(a), source, destination));
  });
  d.set_body("fs_delete_path", path_command(workspace::fs_delete_path));
}

}  // namespace tv::app
