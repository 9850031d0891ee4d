/*
 * Decides what the page in a web view may do. Permission requests are answered here by a signal
 * handler that apply_media_policy connects, while the other functions only classify a navigation
 * or a response and leave acting on the answer to their caller. They keep no state, so they can be
 * asked in any order.
 */
#include "shell/gtk/page_policy.hpp"

#include <string>
#include <string_view>

#include "support/app_info.hpp"

namespace tv::shell::gtk {
namespace {

bool on_app_page(WebKitWebView* view) {
  const char* uri = webkit_web_view_get_uri(view);
  return uri && std::string_view(uri).rfind(std::string(kAppOrigin) + "/", 0) == 0;
}

// Sound capture only; camera, screen, location and every other request are refused.
gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request, gpointer) {
  if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request) && on_app_page(view)) {
    auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
    // One request may ask for sound and picture together, and allowing it grants both, so a mixed
    // request is refused whole.
    if (webkit_user_media_permission_is_for_audio_device(media) && !webkit_user_media_permission_is_for_video_device(media) &&
        !webkit_user_media_permission_is_for_display_device(media)) {
      webkit_permission_request_allow(request);
      return TRUE;
    }
  }
  webkit_permission_request_deny(request);
  return TRUE;
}

}  // namespace

void apply_media_policy(WebKitWebView* view) {
  webkit_settings_set_enable_media_stream(webkit_web_view_get_settings(view), TRUE);
  g_signal_connect(view, "permission-request", G_CALLBACK(on_permission_request), nullptr);
}

bool leaves_page(WebKitPolicyDecision* response_decision, std::string_view page_url) {
  auto* decision = WEBKIT_RESPONSE_POLICY_DECISION(response_decision);
  if (!webkit_response_policy_decision_is_main_frame_main_resource(decision)) return false;
  const std::string_view uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(decision));
  // With neither mark present, find_first_of gives npos and the whole address is compared.
  return uri.substr(0, uri.find_first_of("?#")) != page_url;
}

bool is_followed_link(WebKitNavigationAction* action) {
  return webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
}

bool is_document_move(WebKitNavigationAction* action) {
  switch (webkit_navigation_action_get_navigation_type(action)) {
    case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED:
    case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED:
    case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED:
      return true;
    default:
      return false;
  }
}

bool is_place_in_page(std::string_view uri, std::string_view current_uri) {
  const auto hash = uri.find('#');
  // From "p#a", "p#b" is a place in the page, but plain "p" is not: without a fragment it would
  // load the document again.
  return hash != std::string_view::npos && uri.substr(0, hash) == current_uri.substr(0, current_uri.find('#'));
}

}  // namespace tv::shell::gtk
