#include "app/commands.hpp"
#include "webfetch/fetch.hpp"
#include "webfetch/fetch_image.hpp"

namespace tv::app {

void add_fetch_commands(Dispatcher& dispatcher) {
  dispatcher.set_body("fetch_url", [](const ArgReader& a) -> Result<nlohmann::json> {
    const std::string url = a.text("url");
    auto page = webfetch::fetch_url(url);
    if (!page) return fail(page.error());
    return nlohmann::json(std::move(*page));
  });
  // A clipped page's image, by the same vetting. Each holds a task thread while it runs, so the
  // whole fetch, redirects included, gets 10 s, and the page asks for a few at a time.
  dispatcher.set_body("fetch_image", [](const ArgReader& a) -> Result<nlohmann::json> {
    const std::string url = a.text("url");
    auto image = webfetch::fetch_image(url, {.time_limit = std::chrono::seconds(10)});
    if (!image) return fail(image.error());
    return nlohmann::json(std::move(*image));
  });
}

}  // namespace tv::app
