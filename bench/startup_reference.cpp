// The bare web view that bench/startup.sh measures the program against: the same window, web view
// settings, data folders and scheme, showing one paragraph and nothing else. Not shipped.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "app/config_files.hpp"
#include "shell/context.hpp"
#include "shell/gtk/view_setup.hpp"
#include "shell/web_view_painting.hpp"
#include "support/app_info.hpp"

namespace {

constexpr std::string_view kPage =
    "<!doctype html><html lang=\"en\"><head><meta charset=\"UTF-8\"><title>Reference</title></head>"
    "<body><p>One paragraph of text, shown by a bare web view beside the program.</p></body></html>";

// Answers a request with the same page whatever its path. csp is the address of context->csp
// passed in by main, so the string must stay alive as long as requests can come; main keeps it
// until gtk_main returns.
void serve(WebKitURISchemeRequest* request, gpointer csp) {
  // The stream borrows kPage without a copy. With static storage and a null destroy function,
  // nothing has to be freed when the stream goes.
  GInputStream* stream = g_memory_input_stream_new_from_data(kPage.data(), static_cast<gssize>(kPage.size()), nullptr);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(kPage.size()));
  webkit_uri_scheme_response_set_content_type(response, "text/html");
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Security-Policy", static_cast<std::string*>(csp)->c_str());
  // Takes over the ownership of headers, so just the response and the stream are released below.
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tv;
  const bool automation = argc > 1 && std::string_view(argv[1]) == "--automation";
  shell::choose_web_view_painting();
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "Cannot open a display\n");
    return 1;
  }
  auto context = shell::build_context(app::config_json(), app::capability_json(), {});
  if (!context) {
    std::fprintf(stderr, "%s\n", context.error().c_str());
    return 1;
  }
  WebKitWebContext* web = shell::gtk::new_web_context(serve, &context->csp);
  WebKitWebView* view = nullptr;
  // view is still null here. Its address is handed over, so it may be read through that pointer
  // only after the assignment below.
  if (automation) shell::gtk::allow_automation(web, &view);
  // Both properties can be set only during construction, which is why the view is made with
  // g_object_new.
  view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web, "is-controlled-by-automation", automation, nullptr));
  shell::gtk::apply_view_settings(webkit_web_view_get_settings(view));
  GtkWidget* window = shell::gtk::new_main_window(context->window, view);
  // Closing the window ends gtk_main, and with it the program.
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  const std::string url = std::string(kAppOrigin) + "/" + context->window.url;
  webkit_web_view_load_uri(view, url.c_str());
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
