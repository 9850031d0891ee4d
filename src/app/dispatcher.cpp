/*
 * Finds a command's index in kCommands, which is also the index of its body, and runs that body on
 * the calling thread or as a task. Bodies must be installed before calls arrive, as bodies_ has no
 * lock.
 */
#include "app/dispatcher.hpp"

#include <stdexcept>

#include "net/runtime.hpp"

namespace tv::app {
namespace {

std::optional<std::size_t> find_command(std::string_view name) {
  for (std::size_t i = 0; i < kCommands.size(); ++i)
    if (kCommands[i].name.size() == name.size() && kCommands[i].name == name) return i;
  return std::nullopt;
}

}  // namespace

void Dispatcher::set_body(std::string_view name, CommandBody body) {
  auto index = find_command(name);
  // A name outside kCommands is a programming error, so it throws during installation.
  if (!index) throw std::logic_error("not a command: " + std::string(name));
  bodies_[*index] = std::move(body);
}

void run_command(const CommandBody& body, const shell::CommandCall& call) {
  try {
    Result<nlohmann::ordered_json> outcome = body(ArgReader(call));
    if (outcome)
      call.reply->resolve(*outcome);
    else
      call.reply->reject(outcome.error());
  } catch (const ArgError& e) {
    call.reply->reject(e.what());
  }
}

bool Dispatcher::dispatch(shell::CommandCall call) const {
  auto index = find_command(call.name);
  if (!index || !bodies_[*index]) return false;
  const CommandBody& body = bodies_[*index];
  if (kCommands[*index].runs == Runs::Main) {
    run_command(body, call);
  } else {
    // The task may outlive this function, so it owns a copy of the body and the call itself, moved
    // in once its name has been used.
    net::run_task([body, call = std::move(call)] { run_command(body, call); });
  }
  return true;
}

}  // namespace tv::app
