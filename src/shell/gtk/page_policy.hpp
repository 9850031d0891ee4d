#pragma once
#include <webkit2/webkit2.h>

namespace tv::shell::gtk {

// The page may capture sound from the microphone, asked by the page itself; camera, screen and
// every other permission stay refused.
void apply_media_policy(WebKitWebView* view);

// True when a load the navigation decision let through turns out to take the main frame away
// from the application's page: it is refused.
bool leaves_page(WebKitPolicyDecision* response_decision);

// A navigation the user asked for by following a link: it opens in the system browser.
bool is_followed_link(WebKitNavigationAction* action);

}  // namespace tv::shell::gtk
