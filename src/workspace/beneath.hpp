#pragma once
// Opening and creating entries beneath an open folder, so that no link, ".." or rename made
// meanwhile can lead outside it. The kernel resolves beneath the folder where it can
// (openat2); elsewhere (older kernels, sandboxes that refuse the call) the path is walked one
// name at a time from the folder's handle, following no link at all.
#include <string_view>

#include "support/result.hpp"
#include "support/unique_fd.hpp"

namespace tv::workspace {

// Opens `relative` ("" for the folder itself) beneath `folder_fd` with the open flags given.
// Failures are the system's error text.
Result<UniqueFd> open_beneath(int folder_fd, std::string_view relative, int flags);

// Opens the folder `relative` beneath `folder_fd`, creating it and every missing folder on
// the way. A name that is there but is no folder fails as "File exists" when it is the last,
// as "Not a directory" before that.
Result<UniqueFd> create_folders_beneath(int folder_fd, std::string_view relative);

// Makes the calls above walk name by name even where the kernel could resolve beneath, so the
// walk can be tried on any kernel.
void force_name_walk(bool on);

}  // namespace tv::workspace
