#include "app/entry.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/build_stamp.hpp"
#include "app/run.hpp"
#include "app/webview_cache.hpp"
#include "support/data_dirs.hpp"

namespace tv::app {
namespace {

constexpr const char* kBrowserArgsVar = "WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS";
constexpr const char* kBrowserArgs = "--disk-cache-size=1";

}  // namespace

int exe_main(int argc, char** argv) {
  // Kept for parity with the browser-argument convention; a user's own value is left alone.
  if (std::getenv(kBrowserArgsVar) == nullptr && setenv(kBrowserArgsVar, kBrowserArgs, 0) != 0) {
    std::fprintf(stderr, "failed to set %s to %s: %s\n", kBrowserArgsVar, kBrowserArgs, std::strerror(errno));
    return EXIT_FAILURE;
  }
  clear_caches_once_per_build(local_data_dir(), build_stamp());
  return run(argc, argv);
}

}  // namespace tv::app
