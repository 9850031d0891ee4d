#include "shell/gtk/global_shortcut_keybinder.hpp"

#include <gtk/gtk.h>
#include <keybinder.h>

#include <set>
#include <utility>
#include <vector>

namespace tv::shell::gtk {
namespace {

class KeybinderShortcuts : public GlobalShortcuts {
 public:
  Status register_shortcut(const std::string& accelerator, ShortcutHandler handler) override {
    static const bool initialised = (keybinder_init(), true);
    (void)initialised;
    if (!keybinder_supported())
      return fail("global shortcuts need an X11 display, and this session has another kind");
    // The X server lets us grab our own combination twice; one handler per combination.
    guint key = 0;
    GdkModifierType mods{};
    gtk_accelerator_parse(accelerator.c_str(), &key, &mods);
    if (key != 0 && taken_.contains({key, mods})) return fail(accelerator + " is already registered");
    auto slot = std::make_unique<ShortcutHandler>(std::move(handler));
    // keybinder warns on standard error itself; our caller reports the failure in its words.
    guint quiet = g_log_set_handler(nullptr, G_LOG_LEVEL_WARNING, [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
    bool bound = keybinder_bind(accelerator.c_str(), on_press, slot.get());
    g_log_remove_handler(nullptr, quiet);
    if (!bound) return fail(accelerator + " is held by another program or is not a key combination");
    // Bindings last as long as the process, and so do their handlers.
    handlers_.push_back(std::move(slot));
    taken_.insert({key, mods});
    return ok_status();
  }

 private:
  // keybinder reports presses only.
  static void on_press(const char* /*keystring*/, void* slot) {
    (*static_cast<ShortcutHandler*>(slot))(KeyState::Pressed);
  }

  std::vector<std::unique_ptr<ShortcutHandler>> handlers_;
  std::set<std::pair<guint, GdkModifierType>> taken_;
};

class GlobalShortcutPlugin : public Plugin {
 public:
  std::string_view name() const override { return "global-shortcut"; }
  Status init(const AppHandlePtr& app) override {
    app->state().manage<GlobalShortcuts>(make_keybinder_shortcuts());
    return ok_status();
  }
  bool handle(std::string_view, const nlohmann::json&, const ReplyPtr&, const AppHandlePtr&) override {
    return false;
  }
};

}  // namespace

std::shared_ptr<GlobalShortcuts> make_keybinder_shortcuts() { return std::make_shared<KeybinderShortcuts>(); }

PluginPtr make_global_shortcut_plugin() { return std::make_unique<GlobalShortcutPlugin>(); }

}  // namespace tv::shell::gtk
