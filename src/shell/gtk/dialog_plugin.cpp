/*
 * Shows GTK file choosers and message boxes for the page's dialog commands. A command builds its
 * dialog, shows it and returns at once; the answer reaches the page later, from the response
 * handler, which holds the reply and also disposes of the dialog. The main loop therefore keeps
 * running while a dialog is open.
 */
#include "shell/gtk/dialog_plugin.hpp"

#include <gtk/gtk.h>

#include <functional>

namespace tv::shell::gtk {
namespace {

using nlohmann::json;

// A key that is absent or holds something other than a string gives the fallback instead of an
// exception.
std::string text_of(const json& args, const char* key, std::string fallback = {}) {
  auto it = args.find(key);
  return it != args.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// Finds a parent for a new dialog: the active window, or else the first one listed, or null when
// there is none.
GtkWindow* active_window() {
  GList* windows = gtk_window_list_toplevels();
  GtkWindow* found = nullptr;
  for (GList* w = windows; w; w = w->next)
    if (gtk_window_is_active(GTK_WINDOW(w->data)) || !found) found = GTK_WINDOW(w->data);
  // Frees the list alone; the windows in it are borrowed.
  g_list_free(windows);
  return found;
}

// Runs a dialog without blocking the loop and hands its response to `done` once.
void on_response(GObject* dialog, const char* signal, std::function<void(int)> done) {
  // The callback must outlive this function, so it sits on the heap and is deleted by the destroy
  // notifier when the signal is disconnected or the dialog is finalised.
  auto* heap = new std::function<void(int)>(std::move(done));
  g_signal_connect_data(dialog, signal, G_CALLBACK(+[](GObject*, int response, gpointer data) {
                          (*static_cast<std::function<void(int)>*>(data))(response);
                        }),
                        heap, [](gpointer data, GClosure*) { delete static_cast<std::function<void(int)>*>(data); },
                        GConnectFlags(0));
}

void open_or_save(const json& args, bool save, const ReplyPtr& reply) {
  const json options = args.value("options", json::object());
  const bool directory = options.value("directory", false);
  // A save names one file, so "multiple" is ignored there.
  const bool multiple = !save && options.value("multiple", false);
  const std::string title = text_of(options, "title", save ? "Save" : directory ? "Open folder" : "Open");
  GtkFileChooserAction action = save        ? GTK_FILE_CHOOSER_ACTION_SAVE
                                : directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                            : GTK_FILE_CHOOSER_ACTION_OPEN;
  GtkFileChooserNative* chooser =
      gtk_file_chooser_native_new(title.c_str(), active_window(), action, nullptr, nullptr);
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(chooser), multiple);
  if (save) gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(chooser), TRUE);
  if (std::string path = text_of(options, "defaultPath"); !path.empty()) {
    // Saving with /home/u/a.txt opens /home/u and suggests a.txt. Opening with the same path just
    // opens /home/u, and opening with an existing folder starts inside it. A save splits even an
    // existing folder's path, taking its last name as the suggestion.
    if (save || !g_file_test(path.c_str(), G_FILE_TEST_IS_DIR)) {
      gchar* dir = g_path_get_dirname(path.c_str());
      gchar* base = g_path_get_basename(path.c_str());
      gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), dir);
      if (save) gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), base);
      g_free(dir);
      g_free(base);
    } else {
      gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), path.c_str());
    }
  }
  on_response(G_OBJECT(chooser), "response", [chooser, multiple, reply](int response) {
    // Stays null when the user cancels, which is how the page tells a cancel from a choice.
    json result = nullptr;
    if (response == GTK_RESPONSE_ACCEPT) {
      GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(chooser));
      json paths = json::array();
      for (GSList* f = files; f; f = f->next) {
        // The JSON copies the name, so the string can be freed straight after.
        paths.push_back(static_cast<char*>(f->data));
        g_free(f->data);
      }
      g_slist_free(files);
      // With "multiple" the page gets an array even for one file, otherwise a plain string.
      if (!paths.empty()) result = multiple ? paths : paths[0];
    }
    reply->resolve(result);
    // The chooser is ours to release, and its file names have been read by now.
    g_object_unref(chooser);
  });
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

GtkMessageType message_type(const std::string& kind) {
  if (kind == "warning") return GTK_MESSAGE_WARNING;
  if (kind == "error") return GTK_MESSAGE_ERROR;
  return GTK_MESSAGE_INFO;
}

// A message box (buttons == OK) or a question; answers true for OK/Yes.
void message_box(const json& args, GtkButtonsType buttons, const ReplyPtr& reply) {
  const std::string message = text_of(args, "message");
  const std::string title = text_of(args, "title", "Tindravel");
  // "kind" matters for the plain message alone; ask and confirm show the question icon whatever it
  // says.
  GtkMessageType type = buttons == GTK_BUTTONS_OK ? message_type(text_of(args, "kind", "info")) : GTK_MESSAGE_QUESTION;
  // The "%s" keeps percent signs in the page's text from being read as format directives.
  GtkWidget* dialog = gtk_message_dialog_new(active_window(), GTK_DIALOG_MODAL, type, buttons, "%s", message.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  on_response(G_OBJECT(dialog), "response", [dialog, reply](int response) {
    // Closing the box without pressing a button gives another response code and so answers false.
    reply->resolve(response == GTK_RESPONSE_OK || response == GTK_RESPONSE_YES);
    gtk_widget_destroy(dialog);
  });
  gtk_widget_show(dialog);
}

class DialogPlugin : public Plugin {
 public:
  std::string_view name() const override { return "dialog"; }

  // Needs the bridge to have run earlier in the same document. The new alert returns before the
  // user has seen the box, and confirm must be awaited, since a promise by itself counts as true.
  std::string init_script() const override {
    return R"js((function () {
  var ipc = window.__TINDRAVEL_IPC__;
  if (!ipc) return;
  window.alert = function (message) {
    ipc.invoke("plugin:dialog|message", { message: String(message), kind: "info" });
  };
  window.confirm = function (message) {
    return ipc.invoke("plugin:dialog|ask", { message: String(message), kind: "info" });
  };
})();
)js";
  }

  // True means the reply has been taken over and will be answered later; false leaves it untouched
  // for the caller to reject.
  bool handle(std::string_view command, const json& args, const ReplyPtr& reply, const AppHandlePtr&) override {
    if (command == "open") open_or_save(args, false, reply);
    else if (command == "save") open_or_save(args, true, reply);
    else if (command == "message") message_box(args, GTK_BUTTONS_OK, reply);
    else if (command == "ask") message_box(args, GTK_BUTTONS_YES_NO, reply);
    else if (command == "confirm") message_box(args, GTK_BUTTONS_OK_CANCEL, reply);
    else return false;
    return true;
  }
};

}  // namespace

PluginPtr make_dialog_plugin() { return std::make_unique<DialogPlugin>(); }

}  // namespace tv::shell::gtk
