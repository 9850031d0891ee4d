#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

#include "shell/plugin.hpp"
#include "shell/plugin_args.hpp"

namespace tv::shell {

// Key-value stores for the page, each a JSON object kept in a file under one folder (the
// roaming data folder). Files are read as plain JSON and written pretty-printed with a
// two-space indent, always atomically: shortly after the last change (debounced, from a
// writer thread of its own), when the page asks, and at exit.
//
// A store file that cannot be read or parsed is reported as the failure of the first "load";
// the store is then held empty and its file is left alone until the page changes the store,
// so a later "load" of the same path gives the store, and the page's next change replaces the
// broken file.
class StorePlugin final : public Plugin {
 public:
  explicit StorePlugin(std::filesystem::path folder,
                       std::chrono::milliseconds write_delay = std::chrono::milliseconds(100));
  ~StorePlugin() override;

  std::string_view name() const override { return "store"; }
  bool handle(std::string_view command, const nlohmann::json& args, const ReplyPtr& reply,
              const AppHandlePtr& app) override;
  // Writes every store with unsaved changes; failures go to standard error.
  void on_exit() override;

  // Writes every store with unsaved changes now (for example before the program restarts).
  Status flush_all();

 private:
  struct Store {
    std::filesystem::path file;
    nlohmann::json data = nlohmann::json::object();
    std::uint64_t changes = 0;  // counts every change
    std::uint64_t saved = 0;    // the count whose content is in the file
  };
  using StorePtr = std::shared_ptr<Store>;

  Result<std::filesystem::path> store_file(const std::string& path) const;
  StorePtr store(const PluginArgs& args) const;
  void changed(Store& s);
  Status write(Store& s);
  void write_loop(std::stop_token stop);

  Result<nlohmann::json> load(const PluginArgs& args);
  Result<nlohmann::json> get_store(const PluginArgs& args);
  Result<nlohmann::json> get(const PluginArgs& args);
  Result<nlohmann::json> set(const PluginArgs& args);
  Result<nlohmann::json> has(const PluginArgs& args);
  Result<nlohmann::json> remove(const PluginArgs& args);
  Result<nlohmann::json> clear(const PluginArgs& args);
  // One item per entry, in key order.
  Result<nlohmann::json> listing(const PluginArgs& args,
                                 const std::function<nlohmann::json(const std::string&, const nlohmann::json&)>& item);
  Result<nlohmann::json> keys(const PluginArgs& args);
  Result<nlohmann::json> values(const PluginArgs& args);
  Result<nlohmann::json> entries(const PluginArgs& args);
  Result<nlohmann::json> length(const PluginArgs& args);
  Result<nlohmann::json> reload(const PluginArgs& args);
  Result<nlohmann::json> save(const PluginArgs& args);

  static const CommandTable<StorePlugin> kCommands;

  const std::filesystem::path folder_;
  const std::chrono::milliseconds write_delay_;

  // File access (load, reload, write) is serialised by io_mu_, taken before mu_, so a slow
  // write never holds up the page's reads and changes.
  std::mutex io_mu_;
  mutable std::mutex mu_;
  std::condition_variable_any wake_;
  std::map<std::uint64_t, StorePtr> stores_;               // by resource id
  std::map<std::filesystem::path, std::uint64_t> ids_;     // by file
  std::uint64_t next_id_ = 1;
  std::optional<std::chrono::steady_clock::time_point> write_due_;
  std::jthread writer_;  // last: stopped and joined before the members above go
};

}  // namespace tv::shell
