#include "shell/gtk/downloads.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "support/app_info.hpp"
#include "support/free_name.hpp"
#include "support/os_error.hpp"

namespace tv::shell::gtk {
namespace {

namespace fs = std::filesystem;

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Only what our own page made: a blob of our origin or a data address, from a view showing our page.
bool is_page_download(WebKitDownload* download) {
  const std::string uri = webkit_uri_request_get_uri(webkit_download_get_request(download));
  WebKitWebView* view = webkit_download_get_web_view(download);
  const char* page = view ? webkit_web_view_get_uri(view) : nullptr;
  const std::string origin(kAppOrigin);
  if (!page || !starts_with(page, origin + "/")) return false;
  return starts_with(uri, "blob:" + origin + "/") || starts_with(uri, "data:");
}

fs::path downloads_folder() {
  if (const char* dir = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)) return dir;
  return fs::path(g_get_home_dir()) / "Downloads";
}

// Creates the file under a free name, so that no other download can take it meanwhile.
std::optional<fs::path> claim_file(const fs::path& folder, const std::string& name, std::string& error) {
  auto chosen = free_name(name, 2, [&](const std::string& candidate) {
    const int fd = ::open((folder / candidate).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ::close(fd);
      return false;
    }
    if (errno == EEXIST) return true;
    error = last_os_error();
    return false;
  });
  if (!error.empty()) return std::nullopt;
  if (!chosen) {
    error = "no free file name";
    return std::nullopt;
  }
  return folder / *chosen;
}

gboolean on_decide_destination(WebKitDownload* download, const gchar* suggested, gpointer) {
  const fs::path folder = downloads_folder();
  const std::string name = base_file_name(suggested ? suggested : "", "download");
  std::error_code ec;
  fs::create_directories(folder, ec);
  std::string error = ec ? ec.message() : "";
  std::optional<fs::path> target;
  if (error.empty()) target = claim_file(folder, name, error);
  if (!target) {
    std::fprintf(stderr, "Download of %s failed: %s: %s\n", name.c_str(), folder.c_str(), error.c_str());
    webkit_download_cancel(download);
    return TRUE;
  }
  gchar* uri = g_filename_to_uri(target->c_str(), nullptr, nullptr);
  // The empty file we made holds the name; the download replaces it.
  webkit_download_set_allow_overwrite(download, TRUE);
  webkit_download_set_destination(download, uri);
  g_free(uri);
  return TRUE;
}

void on_failed(WebKitDownload* download, GError* error, gpointer) {
  // Only we cancel, and we have said why.
  if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) return;
  const char* uri = webkit_download_get_destination(download);
  gchar* path = uri ? g_filename_from_uri(uri, nullptr, nullptr) : nullptr;
  std::fprintf(stderr, "Download to %s failed: %s\n", path ? path : "(no destination)", error ? error->message : "unknown error");
  // The name we claimed goes back when nothing was written to it.
  std::error_code ec;
  if (path && fs::is_regular_file(path, ec) && fs::file_size(path, ec) == 0) fs::remove(path, ec);
  g_free(path);
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  if (!is_page_download(download)) {
    std::fprintf(stderr, "Download refused: %s\n", webkit_uri_request_get_uri(webkit_download_get_request(download)));
    webkit_download_cancel(download);
    return;
  }
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), nullptr);
}

}  // namespace

void save_page_downloads(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), nullptr);
}

}  // namespace tv::shell::gtk
