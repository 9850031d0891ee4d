/*
 * Checks how the host picks CPU or GPU painting for the web view from the DRM folder it is given.
 * Each case builds that folder, sets or clears the user's switch, makes the choice, and then
 * checks the result, the environment variables and the message on standard error. The environment
 * belongs to the whole process, so the variables are cleared around each case to keep one from
 * affecting the next.
 */
#include "shell/web_view_painting.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "common/temp_dir.hpp"

namespace tv::shell {
namespace {

using test::TempDir;
using test::write_file;

constexpr const char* kSwitch = "WEBKIT_DISABLE_COMPOSITING_MODE";

constexpr const char* kOthers[] = {"WEBKIT_DISABLE_DMABUF_RENDERER", "WEBKIT_WEB_RENDER_DEVICE_FILE", "GDK_GL"};

std::optional<std::string> value_of(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

// A null switch_after means that the variable must be unset afterwards, which differs from being
// set to an empty string.
struct Case {
  const char* name;
  bool folder;                       // whether the DRM folder exists
  std::vector<std::string> files;    // plain files in it (they open like a node)
  std::vector<std::string> folders;  // entries that cannot be opened read-write
  const char* user_switch;           // the user's own value, if any
  Painting painting;
  const char* switch_after;
};

TEST(WebViewPainting, PaintsOnTheCpuOnlyWhereNoRenderNodeOpensAndNeverOverridesTheUser) {
  const Case cases[] = {
      {"no DRM folder", false, {}, {}, nullptr, Painting::Cpu, "1"},
      {"empty DRM folder", true, {}, {}, nullptr, Painting::Cpu, "1"},
      {"a display card without a render node", true, {"card0"}, {}, nullptr, Painting::Cpu, "1"},
      {"a render node that cannot be opened", true, {}, {"renderD128"}, nullptr, Painting::Cpu, "1"},
      {"a render node", true, {"card0", "renderD128"}, {}, nullptr, Painting::Gpu, nullptr},
      {"a second render node that opens", true, {"renderD129"}, {"renderD128"}, nullptr, Painting::Gpu, nullptr},
      {"the user's switch off, no GPU", false, {}, {}, "0", Painting::AsUserSet, "0"},
      {"the user's switch on, with a GPU", true, {"renderD128"}, {}, "1", Painting::AsUserSet, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto dri = dir / "dri";
    if (c.folder) std::filesystem::create_directory(dri);
    for (const auto& f : c.files) write_file(dri / f, "");
    // A folder stands in for a node that cannot be opened, because opening a folder for writing
    // fails even for root, whom permission bits would not stop.
    for (const auto& f : c.folders) std::filesystem::create_directory(dri / f);
    for (const char* name : kOthers) unsetenv(name);
    if (c.user_switch) setenv(kSwitch, c.user_switch, 1);
    else unsetenv(kSwitch);

    testing::internal::CaptureStderr();
    EXPECT_EQ(choose_web_view_painting(dri), c.painting);
    const std::string said = testing::internal::GetCapturedStderr();

    EXPECT_EQ(value_of(kSwitch), c.switch_after ? std::optional<std::string>(c.switch_after) : std::nullopt);
    // On the CPU, the host does not start the GL stack either.
    const bool cpu = c.painting == Painting::Cpu;
    EXPECT_EQ(value_of("WEBKIT_DISABLE_DMABUF_RENDERER"), cpu ? std::optional<std::string>("1") : std::nullopt);
    EXPECT_EQ(value_of("GDK_GL"), cpu ? std::optional<std::string>("disable") : std::nullopt);
    // Only the presence of this variable is checked, not its value.
    EXPECT_EQ(value_of("WEBKIT_WEB_RENDER_DEVICE_FILE") != std::nullopt, cpu);
    for (const char* name : kOthers) unsetenv(name);
    // A choice of CPU must be explained on standard error; the other two outcomes must print
    // nothing.
    if (c.painting == Painting::Cpu) EXPECT_NE(said.find("paints on the CPU"), std::string::npos) << said;
    else EXPECT_EQ(said, "");
  }
  unsetenv(kSwitch);
}

}  // namespace
}  // namespace tv::shell
