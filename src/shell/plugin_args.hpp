#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/command_call.hpp"
#include "support/result.hpp"

namespace tv::shell {

// An argument of a plugin command that cannot be read; what() is the message for the page.
class PluginArgError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the arguments object of one plugin command. Each reader throws PluginArgError, naming
// the key and the command, when the argument is missing or of the wrong kind.
class PluginArgs {
 public:
  PluginArgs(std::string_view command, const nlohmann::json& args) : command_(command), args_(args) {}

  std::string text(std::string_view key) const;
  std::uint64_t id(std::string_view key) const;
  // Any JSON value, null included; only absence is an error.
  const nlohmann::json& any(std::string_view key) const;
  std::vector<std::uint8_t> bytes(std::string_view key) const;
  // A boolean member of an optional options object; false when either is absent or null.
  bool option_flag(std::string_view options_key, std::string_view flag) const;

 private:
  const nlohmann::json* find(std::string_view key) const;
  [[noreturn]] void wrong(std::string_view key, std::string_view expected) const;

  std::string_view command_;
  const nlohmann::json& args_;
};

// Runs one command body and answers the call with its value or its failure, argument errors
// included.
void answer(const ReplyPtr& reply, const std::function<Result<nlohmann::json>()>& body);

// A plugin's commands by name.
template <class P>
using CommandTable = std::map<std::string_view, Result<nlohmann::json> (P::*)(const PluginArgs&), std::less<>>;

// Answers a call of `command` from `table`; false when the table has no such command.
template <class P>
bool run_command(P& plugin, const CommandTable<P>& table, std::string_view command, const nlohmann::json& args,
                 const ReplyPtr& reply) {
  auto it = table.find(command);
  if (it == table.end()) return false;
  PluginArgs a(command, args);
  answer(reply, [&] { return (plugin.*(it->second))(a); });
  return true;
}

}  // namespace tv::shell
