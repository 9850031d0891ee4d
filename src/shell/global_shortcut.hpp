#pragma once
#include <functional>
#include <string>

#include "support/result.hpp"

namespace tv::shell {

enum class KeyState { Pressed, Released };

// Called on the main thread each time a registered shortcut's key state changes.
using ShortcutHandler = std::function<void(KeyState)>;

// System-wide keyboard shortcuts. The global-shortcut plugin makes its implementation the
// application's managed GlobalShortcuts.
class GlobalShortcuts {
 public:
  virtual ~GlobalShortcuts() = default;

  // Registers `accelerator` (GTK form: "<Control><Shift>space") for the life of the process.
  // Fails with the reason: held by another program, not a key combination, or a display
  // without system-wide shortcuts. Main thread only.
  virtual Status register_shortcut(const std::string& accelerator, ShortcutHandler handler) = 0;
};

}  // namespace tv::shell
