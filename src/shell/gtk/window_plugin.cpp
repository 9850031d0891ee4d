/*
 * Answers the page's window commands by looking up the main window anew for each call and acting
 * on it through GTK. Actions leave the result null and queries fill it in, and both end in the
 * same resolve at the bottom. GTK is used directly, so calls must arrive on its main thread.
 */
#include "shell/gtk/window_plugin.hpp"

#include <gtk/gtk.h>

namespace tv::shell::gtk {
namespace {

using nlohmann::json;

// Skips popups and windows that are transient for another, such as dialogs attached to the main
// window, and takes the first one left. Another top-level window without a parent could therefore
// be taken for it.
GtkWindow* main_window() {
  GList* windows = gtk_window_list_toplevels();
  GtkWindow* found = nullptr;
  for (GList* w = windows; w && !found; w = w->next)
    if (gtk_window_get_window_type(GTK_WINDOW(w->data)) == GTK_WINDOW_TOPLEVEL &&
        gtk_window_get_transient_for(GTK_WINDOW(w->data)) == nullptr)
      found = GTK_WINDOW(w->data);
  // Frees only the list nodes; the windows still belong to GTK.
  g_list_free(windows);
  return found;
}

bool is_maximized(GtkWindow* w) { return gtk_window_is_maximized(w); }

class WindowPlugin : public Plugin {
 public:
  std::string_view name() const override { return "window"; }

  bool handle(std::string_view command, const json&, const ReplyPtr& reply, const AppHandlePtr& app) override {
    GtkWindow* w = main_window();
    // This comes before the command is looked at, so without a window even an unknown command is
    // rejected here.
    if (!w) {
      reply->reject("The main window does not exist");
      return true;
    }
    json result = nullptr;
    if (command == "start_dragging") {
      GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
      gint x = 0, y = 0;
      gdk_device_get_position(gdk_seat_get_pointer(seat), nullptr, &x, &y);
      // No button event comes with the request, so the pointer's current root position stands in
      // for it, with button 1, the primary one.
      gtk_window_begin_move_drag(w, 1, x, y, GDK_CURRENT_TIME);
    } else if (command == "minimize") {
      gtk_window_iconify(w);
    } else if (command == "maximize") {
      gtk_window_maximize(w);
    } else if (command == "unmaximize") {
      gtk_window_unmaximize(w);
    } else if (command == "toggle_maximize" || command == "internal_toggle_maximize") {
      is_maximized(w) ? gtk_window_unmaximize(w) : gtk_window_maximize(w);
    } else if (command == "close") {
      gtk_window_close(w);
    } else if (command == "set_focus") {
      app->focus_main_window();
    } else if (command == "is_maximized") {
      result = is_maximized(w);
    } else if (command == "is_focused") {
      // GTK's gboolean is an int; without the cast the page would get 1 or 0 instead of true or
      // false.
      result = static_cast<bool>(gtk_window_is_active(w));
    } else if (command == "is_visible") {
      result = static_cast<bool>(gtk_widget_is_visible(GTK_WIDGET(w)));
    } else if (command == "is_decorated") {
      result = static_cast<bool>(gtk_window_get_decorated(w));
    } else if (command == "title") {
      result = gtk_window_get_title(w) ? gtk_window_get_title(w) : "";
    } else if (command == "inner_size") {
      int width = 0, height = 0;
      gtk_window_get_size(w, &width, &height);
      result = json{{"height", height}, {"width", width}};
    } else if (command == "scale_factor") {
      result = gtk_widget_get_scale_factor(GTK_WIDGET(w));
    } else {
      // Nothing has been sent to `reply` yet, so the caller can still answer it.
      return false;
    }
    reply->resolve(result);
    return true;
  }
};

}  // namespace

PluginPtr make_window_plugin() { return std::make_unique<WindowPlugin>(); }

}  // namespace tv::shell::gtk
