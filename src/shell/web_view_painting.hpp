#pragma once
#include <filesystem>

namespace tv::shell {

enum class Painting {
  Gpu,        // a render node can be opened: the engine's own composited GPU path
  Cpu,        // none: painted on the CPU without compositing
  AsUserSet,  // the user set the engine's compositing switch; it is left as it is
};

// Decides once at start, before any web view exists, how the web views paint. Without a usable
// GPU the engine would composite through a software GL stack, which costs tens of MiB per web
// process and most of the start-up CPU; painting on the CPU without compositing avoids both. The
// choice of the CPU is stated on standard error.
Painting choose_web_view_painting(const std::filesystem::path& dri = "/dev/dri");

}  // namespace tv::shell
