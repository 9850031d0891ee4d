#include "app/commands.hpp"
#include "webfetch/fetch.hpp"

namespace tv::app {

void add_fetch_commands(Dispatcher& dispatcher) {
  dispatcher.set_body("fetch_url", [](const ArgReader& a) -> Result<nlohmann::json> {
    const std::string url = a.text("url");
    auto page = webfetch::fetch_url(url);
    if (!page) return fail(page.error());
    return nlohmann::json(std::move(*page));
  });
}

}  // namespace tv::app
