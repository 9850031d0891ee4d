/*
 * Runs the application: one GTK window with one web view, whose page is served from built-in
 * assets and talks to the host through a script message handler. A page call is checked for
 * origin, key and, for plugins, a grant, then goes to a plugin or the command handler with a reply
 * object that may be answered from another thread. Answers and events are brought back to the main
 * thread, where the web view is used. Plugins are initialised before the window exists, and
 * destroying the window ends the loop.
 */
#include "shell/gtk/gtk_app.hpp"

#include <gtk/gtk.h>
#include <sys/random.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "shell/asset_server.hpp"
#include "shell/gtk/bridge_script.hpp"
#include "shell/gtk/downloads.hpp"
#include "shell/gtk/page_policy.hpp"
#include "shell/gtk/spelling.hpp"
#include "shell/gtk/view_setup.hpp"
#include "shell/web_view_painting.hpp"
#include "support/app_info.hpp"

namespace tv::shell::gtk {
namespace {

using nlohmann::json;

// Invalid UTF-8 is replaced instead of making the dump throw.
std::string dump_json(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

std::string random_key() {
  unsigned char bytes[16];
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    // Without system randomness the key is still per process; it only keeps frames apart.
    auto seed = reinterpret_cast<std::uintptr_t>(&bytes) ^ static_cast<std::uintptr_t>(g_get_monotonic_time());
    for (auto& b : bytes) b = static_cast<unsigned char>(seed >>= 3);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  // Two digits per byte, high half first: 0xAF gives "af", and 16 bytes give 32 characters.
  for (unsigned char b : bytes) out += {kHex[b >> 4], kHex[b & 15]};
  return out;
}

// Whether a URL is our own page.
bool is_app_url(std::string_view uri) {
  // The slash ends the host name, so a longer host that merely begins with our origin does not
  // match.
  const std::string prefix = std::string(kAppOrigin) + "/";
  return uri.substr(0, prefix.size()) == prefix;
}

// The body for the web view without a copy: the table's own bytes, or the unpacked text
// handed over.
GBytes* body_bytes(AssetResponse& asset) {
  if (asset.stored.data()) return g_bytes_new_static(asset.stored.data(), asset.stored.size());
  // The text moves to the heap before its address is taken, because a short string keeps its
  // characters inside the object and they would move with it. The string is deleted when the last
  // reference to the bytes goes.
  auto* unpacked = new std::string(std::move(asset.unpacked));
  return g_bytes_new_with_free_func(unpacked->data(), unpacked->size(),
                                    [](gpointer text) { delete static_cast<std::string*>(text); }, unpacked);
}

class GtkApp;

// The answer slot of one page call; hops to the main thread to reach the web view.
class WebReply : public Reply {
 public:
  // Takes its own references, since the message callback returns long before a slow command
  // answers.
  WebReply(std::shared_ptr<GtkApp> app, WebKitScriptMessageReply* reply, JSCContext* context)
      : app_(std::move(app)),
        reply_(webkit_script_message_reply_ref(reply)),
        context_(JSC_CONTEXT(g_object_ref(context))) {}
  ~WebReply() override;

  void resolve(const nlohmann::ordered_json& value) override;
  void reject(const std::string& message) override;

 private:
  void answer(std::function<void(WebKitScriptMessageReply*, JSCContext*)> fn);

  std::shared_ptr<GtkApp> app_;
  WebKitScriptMessageReply* reply_;
  JSCContext* context_;  // the context of the page's message, for the answer's value
  // Set by the first answer, from whichever thread it comes.
  std::atomic<bool> done_{false};
};

// Must be owned by a shared_ptr, because replies and queued work take shared ownership of it. The
// window and view pointers become null when the window is destroyed, so code that runs later has
// to test them again.
class GtkApp : public AppHandle, public std::enable_shared_from_this<GtkApp> {
 public:
  GtkApp(Builder builder, Context context, RunOptions options)
      : context_(std::move(context)),
        options_(options),
        state_(std::move(builder.state_)),
        plugins_(std::move(builder.plugins_)),
        handler_(std::move(builder.handler_)),
        setup_(std::move(builder.setup_)),
        key_(random_key()),
        main_thread_(std::this_thread::get_id()) {}

  // AppHandle
  Status emit(std::string_view event, const json& payload) override {
    // An atomic flag stands in for the view pointer here, so that other threads can ask. Success
    // means the script was queued; the view is tested again on the main thread because the window
    // may close in between.
    if (!view_alive_) return fail("the main window's web view does not exist");
    std::string script = emit_script(event, dump_json(payload));
    run_on_main([self = shared_from_this(), script = std::move(script)] {
      if (self->view_)
        webkit_web_view_evaluate_javascript(self->view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                            nullptr);
    });
    return ok_status();
  }

  ManagedState& state() override { return *state_; }

  void run_on_main(std::function<void()> fn) override {
    auto* heap = new std::function<void()>(std::move(fn));
    // GLib allows this call from other threads. The default priority puts the work level with
    // ordinary events instead of behind them, and the function is deleted by the notifier after
    // its single run.
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          (*static_cast<std::function<void()>*>(data))();
          return G_SOURCE_REMOVE;
        },
        heap, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  }

  bool show_main_window() override {
    // There is no window before the loop has started or after it was destroyed.
    if (!window_) return false;
    gtk_widget_show(window_);
    gtk_window_deiconify(GTK_WINDOW(window_));
    return true;
  }

  bool focus_main_window() override {
    if (!window_) return false;
    gtk_window_present(GTK_WINDOW(window_));
    if (view_) gtk_widget_grab_focus(GTK_WIDGET(view_));
    return true;
  }

  bool set_main_window_icon(std::span<const unsigned char> png) override {
    if (!window_) return false;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
    bool ok = loader && gdk_pixbuf_loader_write(loader, png.data(), png.size(), nullptr) &&
              gdk_pixbuf_loader_close(loader, nullptr);
    GdkPixbuf* icon = ok ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    // The loader owns the pixbuf, so the window must take its reference before the loader is
    // released below.
    if (icon) gtk_window_set_icon(GTK_WINDOW(window_), icon);
    if (loader) g_object_unref(loader);
    return icon != nullptr;
  }

  // Compares with the thread that constructed the object, which must therefore be the one that
  // runs the GTK loop.
  bool on_main_thread() const { return std::this_thread::get_id() == main_thread_; }

  int run() {
    AppHandlePtr self = shared_from_this();
    for (auto& plugin : plugins_) {
      // The first plugin that fails ends the start with exit code 1, before a window appears.
      // Plugins can already use the managed state here, but not the window.
      if (Status s = plugin->init(self); !s) {
        std::fprintf(stderr, "error while running the application: plugin %.*s: %s\n",
                     static_cast<int>(plugin->name().size()), plugin->name().data(), s.error().c_str());
        return 1;
      }
    }
    // The window is made once the loop runs, then the set-up hook sees it.
    run_on_main([this] {
      create_main_window();
      if (setup_) setup_(shared_from_this());
    });
    // Blocks until the window's destroy handler quits the loop, so the plugins' exit hooks run
    // with the window and view already gone.
    gtk_main();
    for (auto& plugin : plugins_) plugin->on_exit();
    return 0;
  }

 private:
  void create_main_window() {
    const WindowConfig& wc = context_.window;
    WebKitWebContext* web_context = make_web_context();
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    std::string script = bridge_script(key_);
    // Plugin scripts follow the bridge in one script because they may use the object it defines.
    for (const auto& plugin : plugins_) script += plugin->init_script();
    // The script carries the key, so it is limited to pages of our origin, in the top frame.
    // Frames and foreign pages are given neither the bridge nor the key.
    const std::string allow = std::string(kAppOrigin) + "/*";
    const char* allow_list[] = {allow.c_str(), nullptr};
    WebKitUserScript* user_script =
        webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
    webkit_user_content_manager_add_script(content, user_script);
    webkit_user_script_unref(user_script);
    // The handler and the script are in place before the page is loaded further down, so its first
    // call already finds them.
    webkit_user_content_manager_register_script_message_handler_with_reply(content, "ipc", nullptr);
    g_signal_connect(content, "script-message-with-reply-received::ipc", G_CALLBACK(on_message), this);
    check_spelling_on_request(content, web_context);

    // These properties can be set only while the view is being constructed, hence g_object_new.
    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context, "user-content-manager",
                                         content, "is-controlled-by-automation", options_.automation, nullptr));
    // The view holds its own reference to the content manager.
    g_object_unref(content);
    WebKitSettings* settings = webkit_web_view_get_settings(view_);
    apply_view_settings(settings);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
    apply_media_policy(view_);

    window_ = new_main_window(wc, view_);
    g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete_event), this);
    g_signal_connect(window_, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                       auto* app = static_cast<GtkApp*>(self);
                       // Clearing these first lets events and replies still under way see that the
                       // view is gone.
                       app->view_alive_ = false;
                       app->view_ = nullptr;
                       app->window_ = nullptr;
                       gtk_main_quit();
                     }),
                     this);
    view_alive_ = true;
    webkit_web_view_load_uri(view_, page_url().c_str());
    gtk_widget_show_all(window_);
    gtk_widget_grab_focus(GTK_WIDGET(view_));
  }

  // A close asks the page first; it answers once the user has decided about unsaved work.
  static gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer self) {
    // Closing takes two passes. The first delete-event marks the close as pending, asks the page
    // and returns TRUE, which keeps the window. If the page agrees, the callback sets
    // close_confirmed_ and closes again, and that second delete-event returns FALSE so GTK
    // destroys the window. A refusal clears the pending mark, so the next attempt asks anew.
    auto* app = static_cast<GtkApp*>(self);
    if (app->close_confirmed_ || !app->view_) return FALSE;
    // Further clicks while the page is deciding must not ask it a second time.
    if (app->close_pending_) return TRUE;
    app->close_pending_ = true;
    webkit_web_view_call_async_javascript_function(
        app->view_, "return window.__TINDRAVEL_CAN_CLOSE__ ? await window.__TINDRAVEL_CAN_CLOSE__() : true;", -1,
        nullptr, nullptr, nullptr, nullptr,
        +[](GObject* view, GAsyncResult* result, gpointer self) {
          auto* app = static_cast<GtkApp*>(self);
          app->close_pending_ = false;
          JSCValue* value =
              webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
          // A page that cannot answer must not keep the window open.
          const bool go = !value || !jsc_value_is_boolean(value) || jsc_value_to_boolean(value);
          if (value) g_object_unref(value);
          // The window may have been destroyed while the page was deciding.
          if (go && app->window_) {
            app->close_confirmed_ = true;
            gtk_window_close(GTK_WINDOW(app->window_));
          }
        },
        app);
    return TRUE;
  }

  WebKitWebContext* make_web_context() {
    WebKitWebContext* ctx = new_web_context(on_scheme_request, this);
    save_page_downloads(ctx);
    // The view is created after the context, so the address of the pointer is passed, not its
    // present value.
    if (options_.automation) allow_automation(ctx, &view_);
    return ctx;
  }

  static void on_scheme_request(WebKitURISchemeRequest* request, gpointer self) {
    auto* app = static_cast<GtkApp*>(self);
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    AssetResponse asset;
    // A URL outside our origin keeps the default response and no asset is looked up for it.
    if (is_app_url(uri)) asset = serve_asset(app->context_.assets, webkit_uri_scheme_request_get_path(request));
    GBytes* bytes = body_bytes(asset);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
    webkit_uri_scheme_response_set_status(response, asset.status, asset.status == 200 ? "OK" : "Not Found");
    if (!asset.content_type.empty()) webkit_uri_scheme_response_set_content_type(response, asset.content_type.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    // The policy header governs documents, so scripts, styles and images go without it.
    if (asset.content_type == "text/html")
      soup_message_headers_append(headers, "Content-Security-Policy", app->context_.csp.c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    // The request now holds what it needs; these drop our own references.
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
  }

  // Keeps the main frame on our own page; web links and new windows open in the system browser
  // instead. Frames ask the same question with no sign of being frames, so other loads go on
  // here and the main frame's response is refused when it is not our page. Links and forms of
  // our origin may only move within the page: they would load it anew and lose unsaved work.
  static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
      // Returning FALSE leaves the decision to WebKit's default; TRUE says it has been made here.
      if (!leaves_page(decision, static_cast<GtkApp*>(self)->page_url())) return FALSE;
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav);
    const std::string uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const char* current = webkit_web_view_get_uri(view);
    // A load that is not a document move passes; a link or form must lead to a place within the
    // current page.
    const bool stays = !is_document_move(action) || (current && is_place_in_page(uri, current));
    // Saving a download (a link to an object address) leaves the page as it is.
    const bool same_page = (stays && (is_app_url(uri) || uri.rfind("about:", 0) == 0)) || uri.rfind("blob:", 0) == 0 ||
                           uri.rfind("data:", 0) == 0;
    // A web address that was not reached by following a link is taken for a frame's load. So an
    // embedded https page goes on, while a clicked https link is neither same_page nor framed and
    // goes to the system browser.
    const bool framed = (uri.rfind("https://", 0) == 0 || uri.rfind("http://", 0) == 0) && !is_followed_link(action);
    // A request for a new window never passes here, not even for our own addresses.
    if ((same_page || framed) && type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
    // Other schemes, such as file:, are dropped without being handed to the desktop.
    if (uri.rfind("http://", 0) == 0 || uri.rfind("https://", 0) == 0 || uri.rfind("mailto:", 0) == 0)
      g_app_info_launch_default_for_uri(uri.c_str(), nullptr, nullptr);
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }

  std::string page_url() const { return std::string(kAppOrigin) + "/" + context_.window.url; }

  static gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                             gpointer self) {
    auto* app = static_cast<GtkApp*>(self);
    // The reply object keeps the application alive until the command has let go of it.
    auto web_reply = std::make_shared<WebReply>(app->shared_from_this(), reply, jsc_value_get_context(value));
    app->handle_message(value, web_reply);
    // TRUE tells WebKit that the reply is handled here, possibly later.
    return TRUE;
  }

  void handle_message(JSCValue* value, const std::shared_ptr<WebReply>& reply) {
    // Only our own page, in the main frame, may call the host.
    const char* page = view_ ? webkit_web_view_get_uri(view_) : nullptr;
    // The view's address is checked before the message is read; the key further down then tells
    // our script apart from a frame inside the same view.
    if (!page || !is_app_url(page)) return reply->reject("Calls are accepted only from the application's page");
    if (!jsc_value_is_string(value)) return reply->reject("Invalid IPC message: expected a JSON text");
    char* text = jsc_value_to_string(value);
    // With exceptions off, bad JSON gives a discarded value, which is tested below.
    json msg = json::parse(text, nullptr, false);
    g_free(text);
    if (msg.is_discarded() || !msg.is_object()) return reply->reject("Invalid IPC message: not a JSON object");
    auto key = msg.find("key");
    if (key == msg.end() || !key->is_string() || *key != key_)
      return reply->reject("Calls are accepted only from the application's page");
    auto cmd = msg.find("cmd");
    if (cmd == msg.end() || !cmd->is_string() || cmd->get_ref<const std::string&>().empty())
      return reply->reject("Invalid IPC message: missing command name");
    const std::string name = cmd->get<std::string>();
    // Stays empty when the message has no "args", so the command handler can tell that from an
    // empty object; plugins receive {} in both cases.
    std::optional<json> args;
    if (auto a = msg.find("args"); a != msg.end()) args = std::move(*a);
    if (name.rfind("plugin:", 0) == 0) return call_plugin(name, args.value_or(json::object()), reply);
    // A handler that returns false did not know the command and must have left the reply
    // unanswered.
    if (!handler_ || !handler_(CommandCall{name, std::move(args), shared_from_this(), reply}))
      reply->reject("Command " + name + " not found");
  }

  void call_plugin(const std::string& key, const json& args, const ReplyPtr& reply) {
    const auto bar = key.find('|');
    if (bar == std::string::npos) return reply->reject("Command " + key + " not found");
    // The grant is tested on the whole key before a plugin is sought, so a command without a grant
    // gets this message whether or not it exists.
    if (!context_.grants.allows(context_.window.label, key))
      return reply->reject(key + " not allowed: the main window has no grant for it");
    // The 7 skips "plugin:". In "plugin:dialog|open" the bar is at 13, so the area is the 6
    // characters "dialog" and the command is "open".
    const std::string_view area = std::string_view(key).substr(7, bar - 7);
    const std::string_view command = std::string_view(key).substr(bar + 1);
    for (auto& plugin : plugins_)
      if (plugin->name() == area) {
        // An unknown command leaves the loop and is rejected below like an unknown area.
        if (!plugin->handle(command, args, reply, shared_from_this())) break;
        return;
      }
    reply->reject("Command " + key + " not found");
  }

  Context context_;
  RunOptions options_;
  std::shared_ptr<ManagedState> state_;
  std::vector<PluginPtr> plugins_;
  CommandHandler handler_;
  SetupHook setup_;
  const std::string key_;
  const std::thread::id main_thread_;
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  std::atomic<bool> view_alive_{false};
  bool close_pending_ = false;
  bool close_confirmed_ = false;
};

WebReply::~WebReply() {
  // The last owner may let go on a worker thread, and the release then runs after this object is
  // gone, so the closure carries copies and not `this`.
  WebKitScriptMessageReply* reply = reply_;
  JSCContext* context = context_;
  const bool answered = done_;
  auto release = [reply, context, answered] {
    // Dropped unanswered: the page must not wait forever.
    if (!answered) webkit_script_message_reply_return_error_message(reply, "The command ended without an answer");
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  };
  if (app_->on_main_thread()) release();
  else app_->run_on_main(release);
}

void WebReply::answer(std::function<void(WebKitScriptMessageReply*, JSCContext*)> fn) {
  // The first answer wins, even between threads; later ones are ignored.
  if (done_.exchange(true)) return;
  // The queued closure may outlive this object, so it holds references of its own and gives them
  // back once it has run.
  WebKitScriptMessageReply* reply = webkit_script_message_reply_ref(reply_);
  JSCContext* context = JSC_CONTEXT(g_object_ref(context_));
  auto run = [reply, context, fn = std::move(fn)] {
    fn(reply, context);
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  };
  if (app_->on_main_thread()) run();
  else app_->run_on_main(std::move(run));
}

void WebReply::resolve(const nlohmann::ordered_json& value) {
  // The value is turned into text on the calling thread, so it need not outlive this call and a
  // large result does not hold up the main loop when a worker answers. The bytes below borrow that
  // text, which the closure keeps until it has finished.
  answer([text = value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)](WebKitScriptMessageReply* reply, JSCContext* context) {
    // A JS string holding the JSON; the page parses it. Given with its length, the text is taken
    // as it is when it is all ASCII, instead of measured and widened first.
    GBytes* bytes = g_bytes_new_static(text.data(), text.size());
    JSCValue* result = jsc_value_new_string_from_bytes(context, bytes);
    g_bytes_unref(bytes);
    webkit_script_message_reply_return_value(reply, result);
    g_object_unref(result);
  });
}

void WebReply::reject(const std::string& message) {
  // The message is copied into the closure, as the caller's string may be gone when it runs.
  answer([message](WebKitScriptMessageReply* reply, JSCContext*) {
    webkit_script_message_reply_return_error_message(reply, message.c_str());
  });
}

}  // namespace

int run(Builder builder, Context context, RunOptions options) {
  choose_web_view_painting();
  // Unlike gtk_init, this form returns on failure, which leaves room for our own message and exit
  // code.
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "Cannot open a display: Tindravel needs a graphical session\n");
    return 1;
  }
  // shared_from_this works only on an object that a shared_ptr already owns, so the application is
  // made this way and not on the stack.
  auto app = std::make_shared<GtkApp>(std::move(builder), std::move(context), options);
  return app->run();
}

}  // namespace tv::shell::gtk
