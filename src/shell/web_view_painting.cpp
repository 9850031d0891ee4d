#include "shell/web_view_painting.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace tv::shell {
namespace {

constexpr const char* kCompositingSwitch = "WEBKIT_DISABLE_COMPOSITING_MODE";

bool has_usable_render_node(const std::filesystem::path& dri) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dri, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().filename().string().rfind("renderD", 0) != 0) continue;
    const int fd = open(it->path().c_str(), O_RDWR | O_CLOEXEC);
    if (fd >= 0) {
      close(fd);
      return true;
    }
  }
  return false;
}

}  // namespace

Painting choose_web_view_painting(const std::filesystem::path& dri) {
  if (std::getenv(kCompositingSwitch)) return Painting::AsUserSet;
  if (has_usable_render_node(dri)) return Painting::Gpu;
  setenv(kCompositingSwitch, "1", 1);
  std::fprintf(stderr, "No GPU render node can be opened under %s: the web view paints on the CPU\n", dri.c_str());
  return Painting::Cpu;
}

}  // namespace tv::shell
