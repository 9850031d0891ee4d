#include "shell/web_view_painting.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <utility>

namespace tv::shell {
namespace {

constexpr const char* kCompositingSwitch = "WEBKIT_DISABLE_COMPOSITING_MODE";

// Without compositing nothing draws with GL, yet the engine and GTK still start the system's GL
// stack in the host at start (Mesa with its shader compiler, about 20 MiB and a third of a
// second of CPU here): the engine to look for buffer sharing and for the GPU's device node, GTK
// to look for GL visuals. These switches stop each of them.
constexpr std::pair<const char*, const char*> kCpuSwitches[] = {
    {kCompositingSwitch, "1"},
    {"WEBKIT_DISABLE_DMABUF_RENDERER", "1"},
    {"WEBKIT_WEB_RENDER_DEVICE_FILE", "/dev/null"},
    {"GDK_GL", "disable"},
};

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
  for (const auto& [name, value] : kCpuSwitches) setenv(name, value, 0);
  std::fprintf(stderr, "No GPU render node can be opened under %s: the web view paints on the CPU\n", dri.c_str());
  return Painting::Cpu;
}

}  // namespace tv::shell
