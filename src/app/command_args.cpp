/*
 * Turns the JSON arguments of a page's command call into C++ values, or throws an ArgError that
 * names the key and the command. The readers find their value through lookup, which settles
 * missing and null arguments; the typed ones then check the JSON type and report a mismatch
 * through wrong. Nothing is coerced: the string "5" is no number and 5.0 is no integer.
 */
#include "app/command_args.hpp"

#include <limits>

namespace tv::app {

std::string describe_json(const nlohmann::json& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return std::string("boolean `") + (v.get<bool>() ? "true" : "false") + "`";
    case nlohmann::json::value_t::number_integer: return "integer `" + std::to_string(v.get<std::int64_t>()) + "`";
    // Read as unsigned, since a value above the signed range would otherwise print as negative:
    // 18446744073709551615 would show as -1.
    case nlohmann::json::value_t::number_unsigned: return "integer `" + std::to_string(v.get<std::uint64_t>()) + "`";
    // dump keeps the decimal point, so 5.0 shows as `5.0` and can be told from the integer 5.
    case nlohmann::json::value_t::number_float: return "floating point `" + v.dump() + "`";
    case nlohmann::json::value_t::string: return "string " + v.dump();
    case nlohmann::json::value_t::array:
    case nlohmann::json::value_t::binary: return "sequence";
    default: return "map";
  }
}

namespace {

// The integer value of v when it is a JSON integer in [0, max]; otherwise the reason.
std::optional<std::uint64_t> unsigned_in_range(const nlohmann::json& v, std::uint64_t max, std::string_view type,
                                               std::string& reason) {
  // Integers may be stored signed or unsigned; both count by value.
  bool non_negative = v.is_number_unsigned() || (v.is_number_integer() && v.get<std::int64_t>() >= 0);
  // The sign is tested first because a stored -1 read as unsigned would become the largest u64 and
  // pass that limit.
  if (non_negative && v.get<std::uint64_t>() <= max) return v.get<std::uint64_t>();
  // True for both storage kinds, so an integer out of range is an invalid value and anything else
  // an invalid type. For u8, 300 gives "invalid value: integer `300`, expected u8", while 1.5
  // gives "invalid type: floating point `1.5`, expected u8".
  if (v.is_number_integer())
    reason = "invalid value: " + describe_json(v) + ", expected " + std::string(type);
  else
    reason = "invalid type: " + describe_json(v) + ", expected " + std::string(type);
  return std::nullopt;
}

}  // namespace

// Never gives nullptr when `optional` is false, so required readers dereference the result
// unchecked. The pointer leads into the call's own arguments and must not outlive them. Arguments
// that are not an object count as lacking the key, and a call without JSON arguments throws even
// for an optional key.
const nlohmann::json* ArgReader::lookup(std::string_view key, bool optional) const {
  const std::string& name = call_.name;
  if (!call_.args)
    throw ArgError("invalid args `" + std::string(key) + "` for command `" + name + "`: command " + name +
                   " expected a value for key " + std::string(key) + " but the IPC call used a bytes payload");
  const nlohmann::json& args = *call_.args;
  const nlohmann::json* value = nullptr;
  if (args.is_object()) {
    auto it = args.find(key);
    if (it != args.end()) value = &*it;
  }
  // Null means absent only for an optional key. For a required one it is returned as a value: text
  // then reports "invalid type: null, expected a string", while any passes it on.
  if (optional && value && value->is_null()) return nullptr;
  if (!value && !optional)
    throw ArgError("invalid args `" + std::string(key) + "` for command `" + name + "`: command " + name +
                   " missing required key " + std::string(key));
  return value;
}

// Always throws; the readers rely on this when they use the value right after the check.
void ArgReader::wrong(std::string_view key, const std::string& reason) const {
  throw ArgError("invalid args `" + std::string(key) + "` for command `" + call_.name + "`: " + reason);
}

std::string ArgReader::state_not_managed(std::string_view key) const {
  return "state not managed for field `" + std::string(key) + "` on command `" + call_.name +
         "`. You must register the state with the application before using this command";
}

std::string ArgReader::text(std::string_view key) const {
  const nlohmann::json& v = *lookup(key, false);
  if (!v.is_string()) wrong(key, "invalid type: " + describe_json(v) + ", expected a string");
  return v.get<std::string>();
}

std::optional<std::string> ArgReader::optional_text(std::string_view key) const {
  const nlohmann::json* v = lookup(key, true);
  if (!v) return std::nullopt;
  if (!v->is_string()) wrong(key, "invalid type: " + describe_json(*v) + ", expected a string");
  return v->get<std::string>();
}

std::uint64_t ArgReader::u64(std::string_view key) const {
  std::string reason;
  auto n = unsigned_in_range(*lookup(key, false), std::numeric_limits<std::uint64_t>::max(), "u64", reason);
  if (!n) wrong(key, reason);
  return *n;
}

std::optional<std::uint16_t> ArgReader::optional_u16(std::string_view key) const {
  const nlohmann::json* v = lookup(key, true);
  if (!v) return std::nullopt;
  std::string reason;
  auto n = unsigned_in_range(*v, std::numeric_limits<std::uint16_t>::max(), "u16", reason);
  if (!n) wrong(key, reason);
  // The cast loses nothing: 65535 passes, and 65536 has already been refused above.
  return static_cast<std::uint16_t>(*n);
}

const nlohmann::json& ArgReader::sequence(std::string_view key) const {
  const nlohmann::json& v = *lookup(key, false);
  if (!v.is_array()) wrong(key, "invalid type: " + describe_json(v) + ", expected a sequence");
  return v;
}

std::vector<std::uint8_t> ArgReader::bytes(std::string_view key) const {
  const nlohmann::json& v = sequence(key);
  std::vector<std::uint8_t> out;
  out.reserve(v.size());
  for (const auto& item : v) {
    std::string reason;
    auto n = unsigned_in_range(item, 255, "u8", reason);
    // One bad element fails the whole argument, and the message names the key, not the position:
    // [1, 256] gives "invalid value: integer `256`, expected u8".
    if (!n) wrong(key, reason);
    out.push_back(static_cast<std::uint8_t>(*n));
  }
  return out;
}

std::vector<std::string> ArgReader::texts(std::string_view key) const {
  const nlohmann::json& v = sequence(key);
  std::vector<std::string> out;
  out.reserve(v.size());
  for (const auto& item : v) {
    if (!item.is_string()) wrong(key, "invalid type: " + describe_json(item) + ", expected a string");
    out.push_back(item.get<std::string>());
  }
  return out;
}

// Returns a copy, so the caller may move from it without touching the call's arguments.
nlohmann::json ArgReader::any(std::string_view key) const { return *lookup(key, false); }

}  // namespace tv::app
