// Runs the automation API on an ephemeral port for the load benchmark; prints the port and
// serves until standard input closes.
#include <iostream>
#include <string>

#include "api/lifecycle.hpp"

namespace {

class QuietApp : public tv::shell::AppHandle {
 public:
  tv::Status emit(std::string_view, const nlohmann::json&) override { return tv::ok_status(); }
  tv::shell::ManagedState& state() override { return state_; }
  void run_on_main(std::function<void()> fn) override { fn(); }
  bool show_main_window() override { return false; }
  bool focus_main_window() override { return false; }
  bool set_main_window_icon(std::span<const unsigned char>) override { return false; }

 private:
  tv::shell::ManagedState state_;
};

}  // namespace

int main() {
  auto app = std::make_shared<QuietApp>();
  auto started = tv::api::start_api_server(0, app);
  if (!started) {
    std::cerr << started.error() << "\n";
    return 1;
  }
  std::cout << started->substr(started->rfind(':') + 1) << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  tv::api::stop_api_server(app);
  return 0;
}
