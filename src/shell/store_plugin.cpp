/*
 * Keeps JSON objects in memory, one per file, and writes changed ones back from a background
 * thread once changes have paused. A page first loads a path and gets an id, which the commands on
 * that store then pass as "rid". mu_ guards the stores, their data and the due time, and io_mu_
 * keeps file reads and writes apart. Where both are needed io_mu_ is taken first, and mu_ is not
 * held during file access, so other commands need not wait for the disk.
 */
#include "shell/store_plugin.hpp"

#include <iostream>
#include <vector>

#include "support/file_io.hpp"
#include "support/os_error.hpp"

namespace tv::shell {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The object in a store file; a file that does not exist is an empty store.
Result<json> read_store_file(const fs::path& file) {
  std::error_code ec;
  // Only a certain "does not exist" gives an empty store. If the check itself fails, the read
  // below is tried and reports why.
  if (!fs::exists(file, ec) && !ec) return json::object();
  auto failure = [&file](const std::string& why) { return fail("Failed to load store file " + file.string() + ": " + why); };
  auto text = read_whole_file(file);
  if (!text) return failure(text.error());
  try {
    json data = json::parse(*text);
    if (!data.is_object()) return failure("it does not hold a JSON object");
    return data;
  } catch (const json::parse_error& e) {
    return failure("not valid JSON (error at byte " + std::to_string(e.byte) + ")");
  }
}

void report(const Status& status) {
  if (!status) std::cerr << status.error() << '\n';
}

}  // namespace

const CommandTable<StorePlugin> StorePlugin::kCommands = {
    {"load", &StorePlugin::load},     {"get_store", &StorePlugin::get_store}, {"get", &StorePlugin::get},
    {"set", &StorePlugin::set},       {"has", &StorePlugin::has},             {"delete", &StorePlugin::remove},
    {"clear", &StorePlugin::clear},   {"reset", &StorePlugin::clear},         {"keys", &StorePlugin::keys},
    {"values", &StorePlugin::values}, {"entries", &StorePlugin::entries},     {"length", &StorePlugin::length},
    {"reload", &StorePlugin::reload}, {"save", &StorePlugin::save},
};

// The thread starts at once and uses the mutex, the condition and the due time, so writer_ must be
// declared after them in the class.
StorePlugin::StorePlugin(fs::path folder, std::chrono::milliseconds write_delay)
    : folder_(std::move(folder)), write_delay_(write_delay), writer_([this](std::stop_token stop) { write_loop(stop); }) {}

StorePlugin::~StorePlugin() {
  // The writer may stop with a write still due; joining it first lets the last flush pick up what
  // it left.
  writer_.request_stop();
  writer_.join();
  on_exit();
}

bool StorePlugin::handle(std::string_view command, const json& args, const ReplyPtr& reply, const AppHandlePtr&) {
  return run_command(*this, kCommands, command, args, reply);
}

void StorePlugin::on_exit() { report(flush_all()); }

Status StorePlugin::flush_all() {
  // The list of shared pointers is copied so that mu_ is free again before write, which locks it
  // itself.
  std::vector<StorePtr> all;
  {
    std::lock_guard lock(mu_);
    for (const auto& [id, s] : stores_) all.push_back(s);
  }
  std::string errors;
  for (const auto& s : all) {
    // A store that fails does not keep the others from being written; the messages are joined with
    // "; ".
    if (Status st = write(*s); !st) errors += (errors.empty() ? "" : "; ") + st.error();
  }
  if (!errors.empty()) return fail(errors);
  return ok_status();
}

Result<fs::path> StorePlugin::store_file(const std::string& path) const {
  // Stores live in the data folder only: the page names them relative to it.
  fs::path normal = fs::path(path).lexically_normal();
  // The test is on the normalised path: "a/../b.json" becomes "b.json" and passes, while
  // "a/../../b.json" becomes "../b.json" and is refused. "dir/" fails for want of a file name. The
  // empty path is ruled out first, since it has no first element to look at.
  bool inside = !path.empty() && path.find('\0') == std::string::npos && normal.is_relative() &&
                normal.has_filename() && normal.filename() != "." && *normal.begin() != "..";
  if (!inside) return fail("Invalid store path: " + path + " (it must name a file inside the data folder)");
  return folder_ / normal;
}

// Locks mu_ itself, so commands call it before taking that lock. An unknown id throws, which ends
// the command with a rejection.
StorePlugin::StorePtr StorePlugin::store(const PluginArgs& args) const {
  std::uint64_t id = args.id("rid");
  std::lock_guard lock(mu_);
  auto it = stores_.find(id);
  if (it == stores_.end()) throw PluginArgError("No store with resource id " + std::to_string(id));
  return it->second;
}

// The caller must hold mu_. Each change pushes the write back: with a delay of 100 ms, changes at
// 0 and 60 ms lead to one write at 160 ms.
void StorePlugin::changed(Store& s) {
  ++s.changes;
  write_due_ = std::chrono::steady_clock::now() + write_delay_;
  wake_.notify_all();
}

Status StorePlugin::write(Store& s) {
  // Held to the end, so two writes cannot overlap and leave the older text in the file.
  std::lock_guard io(io_mu_);
  std::string text;
  std::uint64_t version;
  {
    std::lock_guard lock(mu_);
    if (s.saved == s.changes) return ok_status();
    text = s.data.dump(2);
    // Remembers which change the text contains. If change 6 arrives while 5 is being written,
    // saved becomes 5 and the store still counts as unsaved.
    version = s.changes;
  }
  std::error_code ec;
  fs::create_directories(s.file.parent_path(), ec);
  Status written = ec ? fail(os_error_text(ec.value())) : write_file_atomic(s.file, text);
  // saved stays as it was, so the next flush or save tries again.
  if (!written) return fail("Failed to save store file " + s.file.string() + ": " + written.error());
  std::lock_guard lock(mu_);
  s.saved = version;
  return ok_status();
}

void StorePlugin::write_loop(std::stop_token stop) {
  std::unique_lock lock(mu_);
  for (;;) {
    if (!wake_.wait(lock, stop, [&] { return write_due_.has_value(); })) return;
    // Copied so that the next wait can tell when a change has moved the due time.
    auto due = *write_due_;
    // A change while waiting moves the due time: wait again for the new one.
    if (wake_.wait_until(lock, stop, due, [&] { return write_due_ != due; })) continue;
    // The wait ends without a move both when the time is reached and on a stop request; only the
    // first may go on to write.
    if (stop.stop_requested()) return;
    // Cleared before the lock is released, so a change made during the flush sets a new due time
    // that is not lost.
    write_due_.reset();
    lock.unlock();
    report(flush_all());
    lock.lock();
  }
}

Result<json> StorePlugin::load(const PluginArgs& args) {
  // The options are those of the page's default store; there is nothing in them to apply.
  auto file = store_file(args.text("path"));
  if (!file) return fail(file.error());
  // Held from the lookup to the insertion, so two loads of one file cannot create two stores for
  // it.
  std::lock_guard io(io_mu_);
  {
    std::lock_guard lock(mu_);
    if (auto it = ids_.find(*file); it != ids_.end()) return json(it->second);
  }
  Result<json> data = read_store_file(*file);
  auto s = std::make_shared<Store>();
  s->file = *file;
  if (data) s->data = std::move(*data);
  std::lock_guard lock(mu_);
  std::uint64_t id = next_id_++;
  stores_.emplace(id, s);
  ids_.emplace(*file, id);
  // The store is registered even though its file could not be read: this call fails, but a later
  // load finds the id and succeeds.
  if (!data) return fail(data.error());
  return json(id);
}

Result<json> StorePlugin::get_store(const PluginArgs& args) {
  auto file = store_file(args.text("path"));
  if (!file) return fail(file.error());
  std::lock_guard lock(mu_);
  auto it = ids_.find(*file);
  // A file that is not loaded gives null and is not opened.
  return it == ids_.end() ? json(nullptr) : json(it->second);
}

Result<json> StorePlugin::get(const PluginArgs& args) {
  StorePtr s = store(args);
  std::string key = args.text("key");
  std::lock_guard lock(mu_);
  auto it = s->data.find(key);
  // The second item tells a missing key, [null, false], from a stored null, [null, true].
  if (it == s->data.end()) return json::array({nullptr, false});
  return json::array({*it, true});
}

Result<json> StorePlugin::set(const PluginArgs& args) {
  StorePtr s = store(args);
  std::string key = args.text("key");
  const json& value = args.any("value");
  std::lock_guard lock(mu_);
  s->data[key] = value;
  changed(*s);
  return json(nullptr);
}

Result<json> StorePlugin::has(const PluginArgs& args) {
  StorePtr s = store(args);
  std::string key = args.text("key");
  std::lock_guard lock(mu_);
  return json(s->data.contains(key));
}

Result<json> StorePlugin::remove(const PluginArgs& args) {
  StorePtr s = store(args);
  std::string key = args.text("key");
  std::lock_guard lock(mu_);
  bool removed = s->data.erase(key) > 0;
  // Removing an absent key changes nothing and so causes no write.
  if (removed) changed(*s);
  return json(removed);
}

// Also "reset": the page's stores have no default values, so resetting empties them.
Result<json> StorePlugin::clear(const PluginArgs& args) {
  StorePtr s = store(args);
  std::lock_guard lock(mu_);
  if (!s->data.empty()) {
    s->data = json::object();
    changed(*s);
  }
  return json(nullptr);
}

// `item` runs under mu_, so it must not call anything that takes that lock.
Result<json> StorePlugin::listing(const PluginArgs& args, const std::function<json(const std::string&, const json&)>& item) {
  StorePtr s = store(args);
  std::lock_guard lock(mu_);
  json out = json::array();
  for (const auto& [key, value] : s->data.items()) out.push_back(item(key, value));
  return out;
}

Result<json> StorePlugin::keys(const PluginArgs& args) {
  return listing(args, [](const std::string& key, const json&) { return json(key); });
}

Result<json> StorePlugin::values(const PluginArgs& args) {
  return listing(args, [](const std::string&, const json& value) { return value; });
}

Result<json> StorePlugin::entries(const PluginArgs& args) {
  return listing(args, [](const std::string& key, const json& value) { return json::array({key, value}); });
}

Result<json> StorePlugin::length(const PluginArgs& args) {
  StorePtr s = store(args);
  std::lock_guard lock(mu_);
  return json(s->data.size());
}

Result<json> StorePlugin::reload(const PluginArgs& args) {
  StorePtr s = store(args);
  std::lock_guard io(io_mu_);
  Result<json> data = read_store_file(s->file);
  // A failed read leaves the data in memory as it was.
  if (!data) return fail(data.error());
  std::lock_guard lock(mu_);
  s->data = std::move(*data);
  // Memory now matches the file, so both counters move on together, for example to 6, and a write
  // still due finds nothing to do. Changes not yet saved are dropped.
  s->saved = ++s->changes;
  return json(nullptr);
}

Result<json> StorePlugin::save(const PluginArgs& args) {
  // Writes at once without clearing the due time; the later flush skips this store unless it has
  // changed again.
  Status written = write(*store(args));
  if (!written) return fail(written.error());
  return json(nullptr);
}

}  // namespace tv::shell
