#include "app/setup.hpp"

#include "api/lifecycle.hpp"
#include "app/config_files.hpp"
#include "app/env_switch.hpp"
#include "app/quick_capture.hpp"
#include "collab/relay.hpp"
#include "net/runtime.hpp"

namespace tv::app {

void setup_app(const shell::AppHandlePtr& app) {
  // A window without our icon still works: a failure here stays silent.
  app->set_main_window_icon(window_icon_png());
  // The servers report their own failures; set-up does not wait for them.
  if (switched_on("TINDRAVEL_COLLAB")) net::run_task(collab::run_collab_server);
  if (switched_on("TINDRAVEL_API")) net::run_task([app] { api::autostart_api_server(app); });
  register_quick_capture(app);
}

}  // namespace tv::app
