/*
 * Reads typed values out of a command's JSON arguments and turns bad ones into a rejected reply.
 * The readers look the key up with find and report trouble through wrong, which throws. The
 * exception ends the command body and is caught in answer, so bodies need no error checks of their
 * own around the readers.
 */
#include "shell/plugin_args.hpp"

namespace tv::shell {

const nlohmann::json* PluginArgs::find(std::string_view key) const {
  if (!args_.is_object()) return nullptr;
  auto it = args_.find(key);
  // Points into the caller's arguments, so it is valid only as long as they are.
  return it == args_.end() ? nullptr : &*it;
}

void PluginArgs::wrong(std::string_view key, std::string_view expected) const {
  throw PluginArgError("invalid args `" + std::string(key) + "` for command `" + std::string(command_) +
                       "`: expected " + std::string(expected));
}

std::string PluginArgs::text(std::string_view key) const {
  const nlohmann::json* v = find(key);
  if (!v || !v->is_string()) wrong(key, "a string");
  return v->get<std::string>();
}

std::uint64_t PluginArgs::id(std::string_view key) const {
  const nlohmann::json* v = find(key);
  // Whole numbers may be held as signed or unsigned, and both are accepted: 7 passes, while -1 and
  // 7.0 are refused.
  if (!v || !(v->is_number_unsigned() || (v->is_number_integer() && v->get<std::int64_t>() >= 0)))
    wrong(key, "a non-negative integer");
  return v->get<std::uint64_t>();
}

const nlohmann::json& PluginArgs::any(std::string_view key) const {
  const nlohmann::json* v = find(key);
  if (!v) wrong(key, "a value");
  return *v;
}

std::vector<std::uint8_t> PluginArgs::bytes(std::string_view key) const {
  const nlohmann::json* v = find(key);
  if (!v || !v->is_array()) wrong(key, "an array of bytes");
  std::vector<std::uint8_t> out;
  out.reserve(v->size());
  for (const auto& item : *v) {
    // 255 passes and 256 fails. An unsigned number too large for the signed type turns negative in
    // the conversion and fails too. One bad item refuses the whole array.
    bool is_byte = (item.is_number_unsigned() || item.is_number_integer()) && item.get<std::int64_t>() >= 0 &&
                   item.get<std::int64_t>() <= 255;
    if (!is_byte) wrong(key, "an array of bytes");
    out.push_back(static_cast<std::uint8_t>(item.get<std::int64_t>()));
  }
  return out;
}

bool PluginArgs::option_flag(std::string_view options_key, std::string_view flag) const {
  const nlohmann::json* options = find(options_key);
  if (!options || options->is_null()) return false;
  if (!options->is_object()) wrong(options_key, "an object");
  auto it = options->find(flag);
  if (it == options->end() || it->is_null()) return false;
  // The message names the member by its path: flag "b" in options "a" is reported as "a.b".
  if (!it->is_boolean()) wrong(std::string(options_key) + "." + std::string(flag), "a boolean");
  return it->get<bool>();
}

void answer(const ReplyPtr& reply, const std::function<Result<nlohmann::json>()>& body) {
  // Only argument errors become a rejection here; other exceptions pass on to the caller.
  try {
    Result<nlohmann::json> result = body();
    if (result)
      reply->resolve(*result);
    else
      reply->reject(result.error());
  } catch (const PluginArgError& e) {
    reply->reject(e.what());
  }
}

}  // namespace tv::shell
