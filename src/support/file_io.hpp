#pragma once
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "support/result.hpp"

namespace tv {

// The whole content of a file. A named pipe without a writer reads as empty instead of
// blocking. The failure is the system's error text.
Result<std::string> read_whole_file(const std::filesystem::path& file);

// The rest of an open file, from its current position.
Result<std::string> read_whole_file(int fd);

// Replaces `file` with `bytes` so that a reader or a crash sees either the old or the new
// content, never a part: the bytes go to a temporary file in the same folder, which is synced
// and renamed over the target. An existing file keeps its permission bits. On failure the
// target is left as it was, no temporary file remains, and the failure is the system's error
// text. An existing folder at `file` fails as "Is a directory" before anything is written.
Status write_file_atomic(const std::filesystem::path& file, std::string_view bytes);

// The same for the entry `name` of the open folder `dir_fd`: the temporary file, the rename
// and the sync all stay within that folder, wherever its path leads meanwhile. Answers the
// written file's status, taken from the descriptor that wrote it once the data is synced, so
// it tells nothing of what another program does to the file after.
Result<struct stat> write_file_atomic_at(int dir_fd, const std::string& name, std::string_view bytes);

}  // namespace tv
