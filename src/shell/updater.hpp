#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/app_info.hpp"
#include "support/result.hpp"

namespace tv::shell {

// What the updater works with. The endpoints and the public key come from the application's
// configuration; the rest has defaults for the running program.
struct UpdaterSettings {
  // Release-check URL templates, tried in order; "{{target}}", "{{arch}}" and
  // "{{current_version}}" are filled in. Must be https.
  std::vector<std::string> endpoints;
  // The minisign public key that signs releases: the base64 form of its key file, or its
  // key line itself.
  std::string pubkey;
  std::string current_version{kVersion};
  // The program file an install replaces; empty: the running program.
  std::filesystem::path program;
  // A PEM file of certificates to trust instead of the system's store. Only tests set it.
  std::string ca_file;
  // Runs after a completed install, just before the restart (the shell flushes its
  // settings stores here). A failure stops the restart, so nothing unsaved is lost.
  std::function<Status()> before_restart;
  // Starts the installed program in place of this one; returns only on failure. Empty:
  // replace this process with `program`, keeping the command-line arguments.
  std::function<Status(const std::filesystem::path& program)> restart;
};

// A newer release offered by the release endpoint.
struct Update {
  std::string version;
  std::string url;        // the package: the new program file
  std::string signature;  // base64 form of its minisign signature file
};

class Updater {
 public:
  // Checks the settings: at least one endpoint, every one https.
  static Result<Updater> create(UpdaterSettings settings);

  // Asks the endpoints in turn; the first that answers decides. 204 means no update; 200
  // carries {"version", "url", "signature"} (or those two per "linux-x86_64" under
  // "platforms"). An update only when its version is above the running one.
  Result<std::optional<Update>> check() const;

  // The whole package, in memory.
  Result<std::string> download(const Update& update) const;

  // Verifies the package's signature, then replaces the program file with it atomically:
  // a private temporary file in the same folder, written and flushed to disk, given the
  // program's permissions and renamed over it. Nothing is left behind on failure.
  Status install(const Update& update, const std::string& package) const;

  // After a completed install: runs before_restart, then restarts. Returns only on failure;
  // the installed program then starts at the next launch.
  Status restart() const;

  const std::filesystem::path& program() const { return settings_.program; }

 private:
  explicit Updater(UpdaterSettings settings) : settings_(std::move(settings)) {}
  std::vector<std::string> request_headers(const char* accept) const;

  UpdaterSettings settings_;
};

// Replaces this process with `program`, started with this process's arguments; returns only
// on failure. Descriptors are not passed on, so the new process can open its own listeners.
Status exec_program(const std::filesystem::path& program);

}  // namespace tv::shell
