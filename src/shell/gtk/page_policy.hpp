#pragma once
#include <webkit2/webkit2.h>

#include <string_view>

namespace tv::shell::gtk {

// The page may capture sound from the microphone, asked by the page itself; camera, screen and
// every other permission stay refused.
void apply_media_policy(WebKitWebView* view);

// True when a load the navigation decision let through turns out to be the main frame's and to be
// anything but the application's page at page_url (query and fragment aside): it is refused.
bool leaves_page(WebKitPolicyDecision* response_decision, std::string_view page_url);

// A navigation the user asked for by following a link: it opens in the system browser.
bool is_followed_link(WebKitNavigationAction* action);

// A link followed or a form sent. In the main frame either would load the page anew, or another,
// and drop the unsaved work in it: it may only move to another place in the page itself.
bool is_document_move(WebKitNavigationAction* action);

// True when uri is current_uri with another fragment: a move within the page, which loads nothing.
bool is_place_in_page(std::string_view uri, std::string_view current_uri);

}  // namespace tv::shell::gtk
