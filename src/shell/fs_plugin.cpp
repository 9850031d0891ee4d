/*
 * Serves the page's file commands. handle() finds the method by name in kCommands, and each method
 * first passes its path through the scope, touching the disk only with the admitted result.
 * Failures come back as text naming the action, the path and the reason, and commands with nothing
 * to report answer null.
 */
#include "shell/fs_plugin.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "support/file_io.hpp"
#include "support/os_error.hpp"
#include "support/utf8.hpp"

namespace tv::shell {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

Failure failed(std::string_view what, const fs::path& path, const std::string& why) {
  return fail(std::string(what) + " " + path.string() + ": " + why);
}

}  // namespace

const CommandTable<FsPlugin> FsPlugin::kCommands = {
    {"read_text_file", &FsPlugin::read_text_file},
    {"read_file", &FsPlugin::read_file},
    {"write_text_file", &FsPlugin::write_text_file},
    {"write_file", &FsPlugin::write_file},
    {"exists", &FsPlugin::exists},
    {"mkdir", &FsPlugin::mkdir},
    {"read_dir", &FsPlugin::read_dir},
};

FsPlugin::FsPlugin(std::vector<std::string> patterns, std::map<std::string, fs::path> folders)
    : scope_(std::move(patterns), std::move(folders)) {}

bool FsPlugin::handle(std::string_view command, const json& args, const ReplyPtr& reply, const AppHandlePtr&) {
  return run_command(*this, kCommands, command, args, reply);
}

// Every command gets its path here, so a new one must do the same to stay within the scope.
Result<fs::path> FsPlugin::path(const PluginArgs& args) const { return scope_.admit(args.text("path")); }

Result<json> FsPlugin::read_text_file(const PluginArgs& args) {
  auto file = path(args);
  if (!file) return fail(file.error());
  auto text = read_whole_file(*file);
  if (!text) return failed("Failed to read", *file, text.error());
  // Replacing bad bytes would lose them when the page writes the text back.
  if (!is_valid_utf8(*text)) return failed("Failed to read", *file, "the file is not UTF-8 text");
  return json(std::move(*text));
}

Result<json> FsPlugin::read_file(const PluginArgs& args) {
  auto file = path(args);
  if (!file) return fail(file.error());
  auto bytes = read_whole_file(*file);
  if (!bytes) return failed("Failed to read", *file, bytes.error());
  // Starts as an array so that an empty file gives [] and not null.
  json out = json::array();
  // Where char is signed, byte 0xFF would otherwise reach the page as -1 instead of 255.
  for (char c : *bytes) out.push_back(static_cast<unsigned char>(c));
  return out;
}

Result<json> FsPlugin::write(const fs::path& file, std::string_view bytes) {
  if (Status written = write_file_atomic(file, bytes); !written) return failed("Failed to write", file, written.error());
  return json(nullptr);
}

Result<json> FsPlugin::write_text_file(const PluginArgs& args) {
  auto file = path(args);
  if (!file) return fail(file.error());
  return write(*file, args.text("data"));
}

Result<json> FsPlugin::write_file(const PluginArgs& args) {
  auto file = path(args);
  if (!file) return fail(file.error());
  // Kept in a local because the view passed to write() points into it.
  std::vector<std::uint8_t> data = args.bytes("data");
  return write(*file, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

Result<json> FsPlugin::exists(const PluginArgs& args) {
  auto target = path(args);
  if (!target) return fail(target.error());
  std::error_code ec;
  // A missing file is a plain false without an error; ec is set when the lookup itself fails, for
  // instance on a folder that may not be searched.
  bool found = fs::exists(*target, ec);
  if (ec) return failed("Failed to look up", *target, os_error_text(ec.value()));
  return json(found);
}

Result<json> FsPlugin::mkdir(const PluginArgs& args) {
  auto folder = path(args);
  if (!folder) return fail(folder.error());
  // The recursive form creates missing parents and accepts a folder that already exists. The plain
  // form fails in both cases, and its 0777 is narrowed by the process's umask.
  if (args.option_flag("options", "recursive")) {
    std::error_code ec;
    fs::create_directories(*folder, ec);
    if (ec) return failed("Failed to create folder", *folder, os_error_text(ec.value()));
  } else if (::mkdir(folder->c_str(), 0777) != 0) {
    return failed("Failed to create folder", *folder, last_os_error());
  }
  return json(nullptr);
}

Result<json> FsPlugin::read_dir(const PluginArgs& args) {
  auto folder = path(args);
  if (!folder) return fail(folder.error());
  std::error_code ec;
  std::vector<json> entries;
  // Both opening and advancing report through ec, which ends the loop and is checked after it.
  for (fs::directory_iterator it(*folder, ec), end; !ec && it != end; it.increment(ec)) {
    // The entry itself, not what a link points to.
    fs::file_status status = it->symlink_status(ec);
    if (ec) {  // gone since the listing began
      // Left set, the error would end the loop and fail the whole listing for one vanished entry.
      ec.clear();
      continue;
    }
    // File names may hold arbitrary bytes, but JSON text has to be UTF-8.
    entries.push_back(json{{"name", to_valid_utf8(it->path().filename().string())},
                           {"isDirectory", fs::is_directory(status)},
                           {"isFile", fs::is_regular_file(status)},
                           {"isSymlink", fs::is_symlink(status)}});
  }
  if (ec) return failed("Failed to read folder", *folder, os_error_text(ec.value()));
  // The system lists entries in no fixed order. Names compare by byte, so "B" comes before "a".
  std::sort(entries.begin(), entries.end(), [](const json& a, const json& b) { return a["name"] < b["name"]; });
  return json(std::move(entries));
}

}  // namespace tv::shell
