#pragma once
#include <array>
#include <functional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/command_args.hpp"
#include "shell/command_call.hpp"
#include "support/result.hpp"

namespace tv::app {

enum class Runs { Main, Task };

struct CommandInfo {
  std::string_view name;
  Runs runs;
};

// The program's own commands; a page call of any other name is not handled.
inline constexpr std::array<CommandInfo, 22> kCommands = {{
    {"fs_list_tree", Runs::Main},
    {"fs_register_root", Runs::Main},
    {"fs_read_file", Runs::Main},
    {"fs_read_file_capped", Runs::Main},
    {"fs_read_files_capped", Runs::Main},
    {"fs_read_file_bytes", Runs::Main},
    {"fs_file_info", Runs::Main},
    {"fs_write_file", Runs::Main},
    {"fs_write_file_bytes", Runs::Main},
    {"fs_create_dir", Runs::Main},
    {"fs_move_path", Runs::Main},
    {"fs_delete_path", Runs::Main},
    {"git_resolve_repo", Runs::Task},
    {"check_for_updates", Runs::Task},
    {"install_update", Runs::Task},
    {"fetch_url", Runs::Task},
    {"fetch_image", Runs::Task},
    {"get_api_token", Runs::Task},
    {"api_start", Runs::Task},
    {"api_stop", Runs::Task},
    {"api_status", Runs::Task},
    {"api_respond", Runs::Task},
}};

// A command's body: reads its arguments (ArgError ends the call with that message), does
// its work and gives the reply value or the failure message.
using CommandBody = std::function<Result<nlohmann::ordered_json>(const ArgReader&)>;

class Dispatcher {
 public:
  // Installs the body of one of kCommands.
  void set_body(std::string_view name, CommandBody body);

  // Answers the call (now, or from a task) and returns true when the name is a command
  // with a body; returns false, touching nothing, otherwise.
  bool dispatch(shell::CommandCall call) const;

 private:
  std::array<CommandBody, kCommands.size()> bodies_;
};

// Runs a body against a call and answers it.
void run_command(const CommandBody& body, const shell::CommandCall& call);

}  // namespace tv::app
