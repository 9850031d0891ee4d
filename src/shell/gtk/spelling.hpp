#pragma once
#include <webkit2/webkit2.h>

namespace tv::shell::gtk {

// Spell checking in the user's language, then US English. The dictionaries take a good part of
// the host's memory and start-up time, so they load when the page first shows text that is
// checked: it posts to the "spelling" message handler. Loading them is all a message does, so
// any frame may send it.
void check_spelling_on_request(WebKitUserContentManager* content, WebKitWebContext* context);

}  // namespace tv::shell::gtk
