#include "app/setup.hpp"

#include "app/config_files.hpp"
#include "app/quick_capture.hpp"

namespace tv::app {

void setup_app(const shell::AppHandlePtr& app) {
  // A window without our icon still works: a failure here stays silent.
  app->set_main_window_icon(window_icon_png());
  register_quick_capture(app);
}

}  // namespace tv::app
