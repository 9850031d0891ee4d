/*
 * Defines which fields each request body may carry and turns reading faults into HTTP refusals. A
 * request's content type is judged by refuse_content_type before its body is read; parse_json_body
 * then hands the body to read_record with one of the records and maps a fault to a status and a
 * text. The records are constant data, and nothing else is shared between calls.
 */
#include "api/body.hpp"

#include <algorithm>
#include <cctype>

namespace tv::api {

namespace {
constexpr FieldType kText = FieldType::Text;
}  // namespace

// A field is its key, its type and whether it is required. The order counts as well, because
// read_record also takes an array and fills the fields by position: ["/a","b"] read as RenameBody
// gives path "/a" and nextName "b".
const BodyRecord kPathBody{"PathBody", {{"path", kText, true}}};
// A template that is left out and one given as null both read as null.
const BodyRecord kCreateFileBody{
    "CreateFileBody",
    {{"parentPath", kText, true}, {"name", kText, true}, {"template", FieldType::OptionalText, false}}};
const BodyRecord kCreateFolderBody{"CreateFolderBody", {{"parentPath", kText, true}, {"name", kText, true}}};
const BodyRecord kContentBody{"ContentBody", {{"content", kText, true}}};
const BodyRecord kCaretBody{"CaretBody", {{"position", FieldType::I64, true}}};
const BodyRecord kOutlineBody{"OutlineBody", {{"outline", FieldType::Any, false}}};
const BodyRecord kRenameBody{"RenameBody", {{"path", kText, true}, {"nextName", kText, true}}};
const BodyRecord kMoveBody{"MoveBody", {{"sourcePath", kText, true}, {"targetDirectoryPath", kText, true}}};
const BodyRecord kOpenBody{"OpenBody", {{"open", FieldType::Boolean, false}}};
// A query that is left out reads as an empty string, but an explicit null is refused, since the
// type is Text and not OptionalText.
const BodyRecord kQueryBody{"QueryBody", {{"query", kText, false}}};
const BodyRecord kActionRequest{"ActionRequest", {{"action", kText, true}, {"params", FieldType::Any, false}}};

namespace {

bool is_tchar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool is_ows(char c) { return c == ' ' || c == '\t'; }

// Takes a token (one or more tchars) from the front of `s`.
std::string_view take_token(std::string_view& s) {
  std::size_t n = 0;
  while (n < s.size() && is_tchar(s[n])) ++n;
  const std::string_view token = s.substr(0, n);
  s.remove_prefix(n);
  return token;
}

void skip_ows(std::string_view& s) {
  while (!s.empty() && is_ows(s.front())) s.remove_prefix(1);
}

// Takes a quoted string from the front of `s`; false when it does not end.
bool take_quoted(std::string_view& s) {
  // Starts at 1 because s[0] is the opening quotation mark, which the caller has checked.
  for (std::size_t k = 1; k < s.size(); ++k) {
    if (s[k] == '\\') {
      // Steps over the escaped character, so that \" does not end the string.
      ++k;
    } else if (s[k] == '"') {
      s.remove_prefix(k + 1);
      return true;
    }
  }
  return false;
}

// Only the first argument is folded, so the second must already be in lower case.
bool equals_lower(std::string_view a, std::string_view lower) {
  return a.size() == lower.size() &&
         std::equal(a.begin(), a.end(), lower.begin(),
                    [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) == y; });
}

// A media type (type "/" subtype, then parameters) of JSON: application/json or
// application/<anything>+json, in any letter case; parameters are checked for form only.
bool names_json(std::string_view value) {
  // Refuses control characters other than tab, and bytes outside ASCII, for the whole value at
  // once; take_quoted therefore need not look for them.
  for (char c : value) {
    const auto b = static_cast<unsigned char>(c);
    if ((b < 0x20 && c != '\t') || b > 0x7E) return false;
  }
  skip_ows(value);
  while (!value.empty() && is_ows(value.back())) value.remove_suffix(1);
  const std::string_view type = take_token(value);
  if (type.empty() || value.empty() || value.front() != '/') return false;
  value.remove_prefix(1);
  const std::string_view subtype = take_token(value);
  if (subtype.empty()) return false;
  // Each turn takes one ";" and the parameter after it, if any. Empty parameters pass, so
  // "application/json;; charset=utf-8" is taken.
  for (;;) {
    skip_ows(value);
    if (value.empty()) break;
    if (value.front() != ';') return false;
    value.remove_prefix(1);
    skip_ows(value);
    if (value.empty() || value.front() == ';') continue;
    // No white space may stand around "=": "charset = utf-8" is refused.
    if (take_token(value).empty() || value.empty() || value.front() != '=') return false;
    value.remove_prefix(1);
    if (!value.empty() && value.front() == '"') {
      if (!take_quoted(value)) return false;
    } else if (take_token(value).empty()) {
      return false;
    }
  }
  constexpr std::string_view kSuffix = "+json";
  return equals_lower(type, "application") &&
         (equals_lower(subtype, "json") ||
          (subtype.size() > kSuffix.size() && equals_lower(subtype.substr(subtype.size() - kSuffix.size()), kSuffix)));
}

}  // namespace

// A missing header is refused just like a wrong one.
std::optional<BodyRejection> refuse_content_type(std::optional<std::string_view> content_type) {
  if (content_type && names_json(*content_type)) return std::nullopt;
  return BodyRejection{415, "Expected request with `Content-Type: application/json`"};
}

BodyRejection refuse_unbuffered(bool too_large, std::string_view why) {
  return BodyRejection{too_large ? 413 : 400, "Failed to buffer the request body: " + std::string(why)};
}

std::variant<nlohmann::json, BodyRejection> parse_json_body(const BodyRecord& record, std::string_view body) {
  auto read = read_record(record, body);
  if (auto* fields = std::get_if<nlohmann::json>(&read)) return std::move(*fields);
  const auto& fault = std::get<BodyFault>(read);
  if (fault.kind == BodyFault::Kind::Syntax) {
    return BodyRejection{400, "Failed to parse the request body as JSON: " + fault.text};
  }
  return BodyRejection{422, "Failed to deserialize the JSON body into the target type: " + fault.text};
}

}  // namespace tv::api
