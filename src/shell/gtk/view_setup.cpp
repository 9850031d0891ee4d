/*
 * Builds the parts around a web view: the context that stores its data and serves the app scheme,
 * its settings, and the window that holds it. Automation is hooked up in two steps, since a
 * session first has to start on the context before it can ask for a view. The address of the
 * caller's view pointer travels through both signals, so that variable must outlive them.
 */
#include "shell/gtk/view_setup.hpp"

#include <string>

#include "support/app_info.hpp"
#include "support/data_dirs.hpp"

namespace tv::shell::gtk {
namespace {

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer view) {
  // The pointer is read only when a session asks, so the view may be created after
  // allow_automation was called.
  return *static_cast<WebKitWebView* const*>(view);
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer view) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, std::string(kProductName).c_str());
  webkit_automation_session_set_application_info(session, info);
  // The session keeps its own reference, so the one from creation is given up here.
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), view);
}

}  // namespace

WebKitWebContext* new_web_context(WebKitURISchemeRequestCallback serve, gpointer serve_data) {
  WebKitWebsiteDataManager* data = nullptr;
  if (auto local = local_data_dir()) {
    const std::string base = (*local / "webview" / "data").string();
    const std::string cache = (*local / "webview" / "cache").string();
    data = webkit_website_data_manager_new("base-data-directory", base.c_str(), "base-cache-directory",
                                           cache.c_str(), nullptr);
  } else {
    data = webkit_website_data_manager_new(nullptr);
  }
  WebKitWebContext* ctx = webkit_web_context_new_with_website_data_manager(data);
  // The context now holds the data manager; keeping our reference as well would leak it.
  g_object_unref(data);
  webkit_web_context_set_cache_model(ctx, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  const std::string scheme(kAppScheme);
  webkit_web_context_register_uri_scheme(ctx, scheme.c_str(), serve, serve_data, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(ctx);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  return ctx;
}

void apply_view_settings(WebKitSettings* settings) {
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
}

void allow_automation(WebKitWebContext* context, WebKitWebView* const* view) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  // The cast only lets the pointer pass through gpointer; on_create_web_view reads it as const
  // again.
  g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), const_cast<WebKitWebView**>(view));
}

GtkWidget* new_main_window(const WindowConfig& config, WebKitWebView* view) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  // Swapping puts the window first among the handler's arguments, so gtk_widget_destroy receives
  // the window and not the view that sent the signal.
  g_signal_connect_swapped(view, "close", G_CALLBACK(gtk_widget_destroy), window);
  gtk_window_set_title(GTK_WINDOW(window), config.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), config.width, config.height);
  GdkGeometry hints{};
  hints.min_width = config.min_width;
  hints.min_height = config.min_height;
  // Only the minimum size is flagged as set, so GTK ignores the other, zeroed fields of the hints.
  gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &hints, GDK_HINT_MIN_SIZE);
  if (config.center) gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  gtk_window_set_decorated(GTK_WINDOW(window), config.decorations);
  gtk_window_set_resizable(GTK_WINDOW(window), config.resizable);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  return window;
}

}  // namespace tv::shell::gtk
