// Times the workspace commands in-process, as the dispatcher runs them:
//   bench_workspace list <root> <runs>          fs_list_tree with its reply value
//   bench_workspace list-text <root> <runs>     the same, and the reply written as JSON text
//   bench_workspace read <file> <runs>          fs_read_file of a UTF-8 file
//   bench_workspace write <file> <source> <runs> fs_write_file of the source's bytes
// Prints the median time of one run in milliseconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/file_io.hpp"
#include "workspace/file_commands.hpp"
#include "workspace/tree.hpp"

namespace {

using namespace tv::workspace;

// `once` may leave its result in `keep`, which is dropped after the clock stops: the caller
// waits for a reply, not for its memory to be given back.
double median_ms(int runs, const std::function<bool(nlohmann::json& keep)>& once) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    nlohmann::json keep;
    auto start = std::chrono::steady_clock::now();
    if (!once(keep)) std::exit(1);
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

bool check(bool ok, const std::string& error) {
  if (!ok) std::fprintf(stderr, "failed: %s\n", error.c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  WorkspaceRoots roots;
  double ms = 0;
  if (args.size() == 3 && (args[0] == "list" || args[0] == "list-text")) {
    const bool text = args[0] == "list-text";
    ms = median_ms(std::stoi(args[2]), [&](nlohmann::json& keep) {
      auto tree = fs_list_tree(roots, args[1]);
      if (!check(tree.ok(), tree ? "" : tree.error())) return false;
      keep = to_json(std::move(*tree));
      return !text || !keep.dump().empty();
    });
  } else if (args.size() == 3 && args[0] == "read") {
    (void)fs_register_root(roots, std::filesystem::path(args[1]).parent_path().string());
    ms = median_ms(std::stoi(args[2]), [&](nlohmann::json& keep) {
      auto text = fs_read_file(roots, args[1]);
      if (!check(text.ok(), text ? "" : text.error())) return false;
      keep = std::move(*text);
      return true;
    });
  } else if (args.size() == 4 && args[0] == "write") {
    (void)fs_register_root(roots, std::filesystem::path(args[1]).parent_path().string());
    auto source = tv::read_whole_file(args[2]);
    if (!check(source.ok(), source ? "" : source.error())) return 1;
    ms = median_ms(std::stoi(args[3]), [&](nlohmann::json&) {
      auto s = fs_write_file(roots, args[1], *source);
      return check(s.ok(), s ? "" : s.error());
    });
  } else {
    std::fprintf(stderr, "usage: bench_workspace list|list-text <root> <runs> | read <file> <runs> | write <file> <source> <runs>\n");
    return 2;
  }
  std::printf("%.2f\n", ms);
  return 0;
}
