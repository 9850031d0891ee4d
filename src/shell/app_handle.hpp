#pragma once
#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include <nlohmann/json.hpp>

#include "shell/managed_state.hpp"
#include "support/result.hpp"

namespace tv::shell {

// What the host core may ask of the application: events to the page, shared state, and
// the main thread. Implemented by the window shell; tests supply their own.
class AppHandle {
 public:
  virtual ~AppHandle() = default;

  // Sends a named event with a JSON payload to every web view. Callable from any thread.
  virtual Status emit(std::string_view event, const nlohmann::json& payload) = 0;

  virtual ManagedState& state() = 0;

  // Runs fn on the main (event-loop) thread, soon; from the main thread it still queues.
  virtual void run_on_main(std::function<void()> fn) = 0;

  // Requests to the main window; false when there is no main window. Main thread only.
  virtual bool show_main_window() = 0;
  virtual bool focus_main_window() = 0;
  // Sets the main window's icon from PNG bytes; false when that fails.
  virtual bool set_main_window_icon(std::span<const unsigned char> png) = 0;
};

using AppHandlePtr = std::shared_ptr<AppHandle>;

}  // namespace tv::shell
