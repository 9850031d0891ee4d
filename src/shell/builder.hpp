#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "shell/app_handle.hpp"
#include "shell/command_call.hpp"
#include "shell/managed_state.hpp"
#include "shell/plugin.hpp"

namespace tv::shell {

// Handles a page call of a program command; false when the name is not one of them.
using CommandHandler = std::function<bool(CommandCall)>;
// Runs once on the main thread after the main window exists.
using SetupHook = std::function<void(const AppHandlePtr&)>;

// What the application is made of, gathered before it is built.
class Builder {
 public:
  Builder() : state_(std::make_shared<ManagedState>()) {}

  template <class T>
  Builder& manage(std::shared_ptr<T> value) {
    state_->manage(std::move(value));
    return *this;
  }

  // Adds a plugin; one with the same name is replaced.
  Builder& plugin(PluginPtr p) {
    for (auto& existing : plugins_)
      if (existing->name() == p->name()) {
        existing = std::move(p);
        return *this;
      }
    plugins_.push_back(std::move(p));
    return *this;
  }

  Builder& command_handler(CommandHandler h) {
    handler_ = std::move(h);
    return *this;
  }

  Builder& setup(SetupHook hook) {
    setup_ = std::move(hook);
    return *this;
  }

  std::shared_ptr<ManagedState> state_;
  std::vector<PluginPtr> plugins_;
  CommandHandler handler_;
  SetupHook setup_;
};

}  // namespace tv::shell
