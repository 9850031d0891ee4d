/*
 * Takes a release from the endpoint's answer to a restarted program. Creating an Updater validates
 * the settings once, and the later steps rely on that. The caller then carries the results along:
 * check yields an Update, download turns its address into bytes, install takes both and swaps the
 * program file, and restart runs the file now at that path. The Updater keeps only its settings
 * between these calls, so their order is up to the caller.
 */
#include "shell/updater.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <utility>

#include <nlohmann/json.hpp>

#include "shell/updater_http.hpp"
#include "shell/updater_signature.hpp"
#include "shell/updater_version.hpp"
#include "support/os_error.hpp"

namespace tv::shell {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Joined with a dash, these two give the "platforms" key; singly they fill the URL placeholders.
constexpr std::string_view kTarget = "linux";
constexpr std::string_view kArch = "x86_64";

bool is_https(const std::string& url) { return url.starts_with("https://"); }

// The search resumes behind the inserted text, so a replacement that contains `from` is not
// expanded again. `from` must not be empty.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// Reads a release answer; nullopt when its version is not above `current`.
Result<std::optional<Update>> parse_release(const std::string& body, const Version& current) {
  // With exceptions turned off, malformed text gives a discarded value, which is not an object and
  // so ends in the same error.
  json release = json::parse(body, nullptr, false);
  if (!release.is_object()) return fail("Invalid update response: not a JSON object");
  auto text_field = [](const json& obj, const char* key) -> std::optional<std::string> {
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
  };
  auto version_text = text_field(release, "version");
  if (!version_text) return fail("Invalid update response: no version");
  auto version = parse_version(*version_text);
  if (!version) return fail("Invalid update response: \"" + *version_text + "\" is not a version");
  // An equal version is no update either. This comes before the address and signature are looked
  // at, so an answer for an up-to-date program may omit them.
  if (compare_versions(*version, current) <= 0) return std::optional<Update>();

  // Once "platforms" is present it alone decides: a url at the top level is then ignored.
  const json* entry = &release;
  if (auto platforms = release.find("platforms"); platforms != release.end()) {
    std::string key = std::string(kTarget) + "-" + std::string(kArch);
    if (!platforms->is_object() || !platforms->contains(key))
      return fail("The update response has no release for " + key);
    // The contains test above matters, because this operator would insert a null entry for a
    // missing key.
    entry = &(*platforms)[key];
  }
  if (!entry->is_object()) return fail("Invalid update response: the release is not an object");
  auto url = text_field(*entry, "url");
  auto signature = text_field(*entry, "signature");
  if (!url || !signature) return fail("Invalid update response: the release needs a url and a signature");
  if (!is_https(*url)) return fail("The update's download address must use https: " + *url);
  return std::optional<Update>(Update{*version_text, *url, *signature});
}

// A file that cannot be opened reads as an empty string. Reading to the end needs no size, which
// files under /proc do not report.
std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// This process's command-line arguments, as it was started.
std::vector<std::string> own_arguments() {
  std::string raw = read_file("/proc/self/cmdline");
  std::vector<std::string> args;
  // Each argument ends in a NUL, and empty ones must survive: "a\0\0b\0" gives "a", "" and "b".
  for (std::size_t start = 0; start < raw.size();) {
    std::size_t end = raw.find('\0', start);
    if (end == std::string::npos) end = raw.size();
    args.push_back(raw.substr(start, end - start));
    start = end + 1;
  }
  return args;
}

// Marks every descriptor above the standard three close-on-exec.
void close_on_exec_all() {
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) return;
  while (dirent* entry = readdir(dir)) {
    int fd = std::atoi(entry->d_name);
    // The entries "." and ".." convert to 0 and are skipped. Marking instead of closing keeps the
    // descriptors usable here if the exec fails.
    if (fd > 2) fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);
  }
  closedir(dir);
}

// Writes the whole of `data` to fd.
bool write_all(int fd, std::string_view data) {
  // A write may take only part of the data, so the view shrinks by what was accepted. An
  // interrupted call is retried; a zero result counts as failure, or the loop might never end.
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// A private (mode 0600) temporary file beside `target`, removed again unless released.
class TempFile {
 public:
  // Sharing the target's folder keeps the later rename within one file system. "/opt/prog" gives
  // "/opt/.prog.update-XXXXXX", whose X's mkostemp overwrites in place.
  explicit TempFile(const fs::path& target)
      : path_((target.parent_path() / ("." + target.filename().string() + ".update-XXXXXX")).string()) {
    fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
    // An empty path tells the destructor that there is nothing to unlink.
    if (fd_ < 0) path_.clear();
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() {
    int saved = errno;  // callers report the error that came before this clean-up
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
    errno = saved;
  }
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  // Gives up the descriptor first so the destructor cannot close it a second time. The result
  // matters because a delayed write error may surface only here.
  bool close() {
    int fd = std::exchange(fd_, -1);
    return ::close(fd) == 0;
  }
  // The file has been renamed into place: keep it.
  void release() { path_.clear(); }

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace

Result<Updater> Updater::create(UpdaterSettings settings) {
  if (settings.endpoints.empty()) return fail("No update endpoint is configured");
  for (const auto& endpoint : settings.endpoints)
    if (!is_https(endpoint)) return fail("The update endpoint must use https: " + endpoint);
  // check dereferences the parsed version without a test, relying on this one.
  if (!parse_version(settings.current_version))
    return fail("The running version \"" + settings.current_version + "\" is not a version");
  if (settings.program.empty()) {
    std::error_code ec;
    // Resolved now, before an install: once the running file has been replaced, this link no
    // longer names the plain path.
    settings.program = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return fail("Cannot locate the running program: " + os_error_text(ec.value()));
  }
  return Updater(std::move(settings));
}

std::vector<std::string> Updater::request_headers(const char* accept) const {
  return {std::string("Accept: ") + accept, "User-Agent: tindravel-updater/" + settings_.current_version};
}

Result<std::optional<Update>> Updater::check() const {
  Version current = *parse_version(settings_.current_version);
  std::string last_error;
  // Taken by value, since the placeholders are filled in place and the settings must keep their
  // templates.
  for (std::string url : settings_.endpoints) {
    replace_all(url, "{{target}}", kTarget);
    replace_all(url, "{{arch}}", kArch);
    replace_all(url, "{{current_version}}", settings_.current_version);
    auto response = https_get(url, request_headers("application/json"), settings_.ca_file);
    if (!response) {
      last_error = "Update check failed: " + response.error();
      continue;
    }
    if (response->status == 204) return std::optional<Update>();
    if (response->status != 200) {
      last_error = "Update check failed with status: " + std::to_string(response->status);
      continue;
    }
    // A 200 answer is final even when it is malformed; only transport errors and other statuses
    // move on to the next endpoint.
    return parse_release(response->body, current);
  }
  // Reports just the last endpoint's error. It is set by now, because create refuses an empty
  // list.
  return fail(last_error);
}

// The bytes are returned unchecked; install compares them with the signature.
Result<std::string> Updater::download(const Update& update) const {
  auto response = https_get(update.url, request_headers("application/octet-stream"), settings_.ca_file);
  if (!response) return fail("Download failed: " + response.error());
  if (response->status < 200 || response->status > 299)
    return fail("Download request failed with status: " + std::to_string(response->status));
  return std::move(response->body);
}

Status Updater::install(const Update& update, const std::string& package) const {
  // Nothing touches the disk unless the package is the one the release key signed.
  if (Status s = verify_package_signature(package, update.signature, settings_.pubkey); !s) return s;

  const fs::path& program = settings_.program;
  // Picks up the system's last error, so it must be called directly after the step that failed.
  auto failed = [&](const std::string& what) {
    return fail("Failed to install the update over " + program.string() + ": " + what + ": " + last_os_error());
  };
  struct stat target {};
  if (::stat(program.c_str(), &target) != 0) return failed("cannot read the program file");

  TempFile temp(program);
  if (temp.fd() < 0) return failed("cannot create a temporary file");
  if (!write_all(temp.fd(), package)) return failed("cannot write the temporary file");
  // The content must be on disk before the rename, or a crash could leave the program's name on an
  // incomplete file.
  if (::fsync(temp.fd()) != 0) return failed("cannot flush the temporary file");
  // The mask drops the file type and keeps the permission and set-id bits: 0100755 becomes 0755.
  // The temporary file starts as 0600 and could not be executed.
  if (::fchmod(temp.fd(), target.st_mode & 07777) != 0) return failed("cannot set the new program's permissions");
  // Linux refuses to execute a file that is still open for writing, so the descriptor goes before
  // the file takes the program's name.
  if (!temp.close()) return failed("cannot write the temporary file");
  if (::rename(temp.path().c_str(), program.c_str()) != 0) return failed("cannot replace the program file");
  temp.release();
  // The rename itself must reach the disk too.
  if (int dir = ::open(program.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return ok_status();
}

Status Updater::restart() const {
  if (settings_.before_restart) {
    if (Status s = settings_.before_restart(); !s)
      return fail("The update is installed but the program was not restarted: " + s.error());
  }
  // Without a restart function, success never returns, as the process image is replaced.
  return settings_.restart ? settings_.restart(settings_.program) : exec_program(settings_.program);
}

Status exec_program(const fs::path& program) {
  std::vector<std::string> args = own_arguments();
  if (args.empty()) args.push_back(program.string());
  std::vector<char*> argv;
  // These pointers refer into the strings of `args`, which must not change from here until the
  // exec.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  close_on_exec_all();
  ::execv(program.c_str(), argv.data());
  return fail("Failed to restart " + program.string() + ": " + last_os_error());
}

}  // namespace tv::shell
