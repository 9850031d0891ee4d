#pragma once
#include <filesystem>
#include <map>
#include <string>

namespace tv::shell::gtk {

// The user's Documents, Downloads and Desktop folders under their scope variables
// ("$DOCUMENT", "$DOWNLOAD", "$DESKTOP"); a folder the system does not name is left empty.
std::map<std::string, std::filesystem::path> user_folders();

}  // namespace tv::shell::gtk
