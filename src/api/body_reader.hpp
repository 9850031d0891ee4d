#pragma once
// Our JSON reader for request bodies. It reads a body straight into a fixed record (a list of
// typed fields) in one forward pass and reports the first fault met with the texts that
// automation clients see: the value path of the fault, the message and its line and column.
// Nesting is bounded: kept values may nest at most 127 levels (the record's own bracket
// counts), and the values of unnamed keys are skipped with an explicit stack, never by
// recursion.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace tv::api {

enum class FieldType {
  Text,          // a JSON string
  OptionalText,  // a JSON string, or null
  Boolean,       // true or false
  I64,           // a whole number in the signed 64-bit range
  Any,           // any JSON value
};

struct BodyField {
  std::string_view key;
  FieldType type;
  // A field without a value of its own when left out: "" for text, false for a boolean,
  // null for optional text and any value.
  bool required;
};

struct BodyRecord {
  std::string_view name;  // as shown in the expected texts, e.g. "PathBody"
  std::vector<BodyField> fields;  // in declaration order, which is also the array form
};

struct BodyFault {
  enum class Kind { Syntax, Data };
  Kind kind;
  // The value path and ": " when there is one, the message, " at line L column C".
  std::string text;
};

// The record's fields by key (every field present, defaults filled in), or the first fault.
using ReadRecord = std::variant<nlohmann::json, BodyFault>;

ReadRecord read_record(const BodyRecord& record, std::string_view body);

}  // namespace tv::api
