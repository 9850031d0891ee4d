#pragma once
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/context.hpp"

namespace tv::shell::gtk {

// The web context every web view of ours uses: its data and cache folders under the local data
// folder (in memory when there is none), the cache model, and the app scheme answered by `serve`
// and treated as secure and cross-origin capable.
WebKitWebContext* new_web_context(WebKitURISchemeRequestCallback serve, gpointer serve_data);

// Settings every web view of ours carries.
void apply_view_settings(WebKitSettings* settings);

// Lets a WebDriver session drive the web view that `view` holds once it exists.
void allow_automation(WebKitWebContext* context, WebKitWebView* const* view);

// The configured main window holding `view`. A WebDriver session ends by closing the view, so
// the window goes with it.
GtkWidget* new_main_window(const WindowConfig& config, WebKitWebView* view);

}  // namespace tv::shell::gtk
