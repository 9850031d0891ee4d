#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "support/result.hpp"
#include "webfetch/fetch.hpp"

namespace tv::webfetch {

inline constexpr std::uint64_t kImageLimit = 5 * 1024 * 1024;

// The image at url as a data address ("data:image/png;base64,..."), fetched and vetted as a page
// is, so that a clipped page's image can reach only public addresses, whatever its name resolves
// to. Fails unless the answer declares an image type and holds at most kImageLimit bytes; a
// larger body is refused while it arrives, whatever options.body_limit says.
Result<std::string> fetch_image(std::string_view url, FetchOptions options = {});

}  // namespace tv::webfetch
