/*
 * Drops the web view's caches when the program's stamp differs from the one on disk. The stamp is
 * compared first, the folders are removed next, and the new stamp is written last, so an
 * interrupted or partly failed clean-up is repeated at the next start.
 */
#include "app/webview_cache.hpp"

#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace tv::app {
namespace {

bool stamp_is_current(const std::filesystem::path& file, std::string_view stamp) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return !in.bad() && content == stamp;
}

// Removes a folder tree; a folder that is already gone counts as removed.
bool remove_folder(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  // A missing parent, or a plain file where a parent folder was expected, also means there is no
  // such folder to remove.
  return !ec || ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory;
}

}  // namespace

bool clear_caches_once_per_build(const std::optional<std::filesystem::path>& local_data_dir,
                                 std::string_view stamp) {
  if (!local_data_dir) return false;
  const std::filesystem::path stamp_file = *local_data_dir / kStampFileName;
  if (stamp_is_current(stamp_file, stamp)) return false;

  bool all_removed = true;
  // `&=` does not short-circuit, so a folder that fails does not keep the later ones from being
  // tried.
  for (std::string_view folder : kWebViewCacheFolders) all_removed &= remove_folder(*local_data_dir / folder);
  if (!all_removed) return true;  // keep the old stamp so the next start tries again

  std::error_code ec;
  std::filesystem::create_directories(*local_data_dir, ec);
  std::ofstream out(stamp_file, std::ios::binary | std::ios::trunc);
  out.write(stamp.data(), static_cast<std::streamsize>(stamp.size()));
  return true;
}

}  // namespace tv::app
