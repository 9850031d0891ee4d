#pragma once
#include <string>
#include <string_view>

namespace tv::shell::gtk {

// The page side of the command bridge and of host events, for a given per-process key that
// only our own top-level page receives.
std::string bridge_script(std::string_view key);

// The JavaScript that delivers one host event to the page's listeners.
std::string emit_script(std::string_view event, std::string_view payload_json);

}  // namespace tv::shell::gtk
