/*
 * Asks GLib for three special folders, turning its null for an unset one into an empty path, so
 * all three keys are present.
 */
#include "shell/gtk/user_folders.hpp"

#include <glib.h>

namespace tv::shell::gtk {

std::map<std::string, std::filesystem::path> user_folders() {
  auto folder = [](GUserDirectory which) {
    const char* dir = g_get_user_special_dir(which);
    return dir ? std::filesystem::path(dir) : std::filesystem::path();
  };
  return {{"$DOCUMENT", folder(G_USER_DIRECTORY_DOCUMENTS)},
          {"$DOWNLOAD", folder(G_USER_DIRECTORY_DOWNLOAD)},
          {"$DESKTOP", folder(G_USER_DIRECTORY_DESKTOP)}};
}

}  // namespace tv::shell::gtk
