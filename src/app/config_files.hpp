#pragma once
#include <span>
#include <string_view>

namespace tv::app {

// The application configuration and the main window's capability file, built in.
std::string_view config_json();
std::string_view capability_json();

// The application icon (PNG) the main window shows.
std::span<const unsigned char> window_icon_png();

}  // namespace tv::app
