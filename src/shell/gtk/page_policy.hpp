#pragma once
#include <webkit2/webkit2.h>

namespace tv::shell::gtk {

// What the main view's page may reach besides its own origin: the microphone alone, asked by the
// page itself, and outside frames while the window itself stays on the page. Mock capture
// devices stand in for the microphone under automation.
void apply_media_policy(WebKitWebView* view, bool automation);

// True when a load the navigation decision let through turns out to take the main frame away
// from the application's page: it is refused.
bool leaves_page(WebKitPolicyDecision* response_decision);

// A navigation the user asked for by following a link: it opens in the system browser.
bool is_followed_link(WebKitNavigationAction* action);

}  // namespace tv::shell::gtk
