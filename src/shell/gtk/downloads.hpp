#pragma once
#include <webkit2/webkit2.h>

namespace tv::shell::gtk {

// Saves what the application's page hands over as a download (its blob: and data: addresses)
// into the user's Downloads folder under a name not yet taken; any other download is refused.
// Failures are written to standard error.
void save_page_downloads(WebKitWebContext* context);

}  // namespace tv::shell::gtk
