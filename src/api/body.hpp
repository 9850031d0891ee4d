#pragma once
// The JSON bodies of the automation API: the records that the routes read, and the plain-text
// refusals that a client receives when a body cannot be taken.
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "api/body_reader.hpp"

namespace tv::api {

extern const BodyRecord kPathBody;
extern const BodyRecord kCreateFileBody;
extern const BodyRecord kCreateFolderBody;
extern const BodyRecord kContentBody;
extern const BodyRecord kCaretBody;
extern const BodyRecord kOutlineBody;
extern const BodyRecord kRenameBody;
extern const BodyRecord kMoveBody;
extern const BodyRecord kOpenBody;
extern const BodyRecord kQueryBody;
extern const BodyRecord kActionRequest;

// Answered as text/plain; charset=utf-8.
struct BodyRejection {
  int status;
  std::string text;
};

// A refusal (415) when the content type does not name JSON; checked before the body is read.
std::optional<BodyRejection> refuse_content_type(std::optional<std::string_view> content_type);

// The refusal of a body that could not be buffered: over the limit (413) or failed otherwise
// (400); `why` is the HTTP layer's description.
BodyRejection refuse_unbuffered(bool too_large, std::string_view why);

// A buffered body read as `record`: its fields by key, or the refusal of a syntax fault (400)
// or a data fault (422).
std::variant<nlohmann::json, BodyRejection> parse_json_body(const BodyRecord& record, std::string_view body);

}  // namespace tv::api
