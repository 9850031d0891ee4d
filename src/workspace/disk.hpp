#pragma once
// Disk operations on paths the guard has already resolved. Failures carry the system error
// text of the call that failed.
#include <sys/stat.h>

#include <string>

#include "support/result.hpp"

namespace tv::workspace {

// File information, following links (stat) or not (lstat).
Result<struct stat> file_info(const std::string& path);
Result<struct stat> link_info(const std::string& path);

// mkdir -p: an existing folder is no error, an existing file is.
Status create_dir_all(const std::string& path);

// Removes a folder with everything in it. Links inside are removed, never followed.
Status remove_tree(const std::string& path);

Status remove_file(const std::string& path);

Status rename_path(const std::string& from, const std::string& to);

}  // namespace tv::workspace
