// Fuzzes the JSON body reader: the first byte picks the record, the rest is the body. Any
// crash, sanitizer report, escaped exception or broken promise below is a finding.
// The library parser serves as a reference for the values the reader keeps.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "api/body.hpp"
#include "support/utf8.hpp"

namespace {

const tv::api::BodyRecord* const kRecords[] = {
    &tv::api::kPathBody,   &tv::api::kCreateFileBody, &tv::api::kCreateFolderBody, &tv::api::kContentBody,
    &tv::api::kCaretBody,  &tv::api::kOutlineBody,    &tv::api::kRenameBody,       &tv::api::kMoveBody,
    &tv::api::kOpenBody,   &tv::api::kQueryBody,      &tv::api::kActionRequest,
};

void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto& record = *kRecords[data[0] % std::size(kRecords)];
  const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);

  (void)tv::api::refuse_content_type(body);

  auto got = tv::api::parse_json_body(record, body);
  if (const auto* fields = std::get_if<nlohmann::json>(&got)) {
    // Every field is present, and the record writes as JSON (which needs valid text).
    require(fields->is_object() && fields->size() == record.fields.size());
    for (const auto& f : record.fields) require(fields->contains(f.key));
    (void)fields->dump();
  } else {
    const auto& refusal = std::get<tv::api::BodyRejection>(got);
    require(refusal.status == 400 || refusal.status == 422);
    require(refusal.text.find(" at line ") != std::string::npos);
    require(tv::is_valid_utf8(refusal.text));
  }

  // Any JSON text that the library parser takes must be taken as an `outline` value too,
  // and read as the same value. The library's own leniencies are left out: it skips a leading
  // byte-order mark and takes a NUL byte for the end of the text.
  if (body.starts_with("\xEF\xBB\xBF") || body.find('\0') != std::string_view::npos) return 0;
  const auto reference = nlohmann::json::parse(body, nullptr, false);
  if (reference.is_discarded()) return 0;
  auto wrapped = tv::api::parse_json_body(tv::api::kOutlineBody, "{\"outline\":" + std::string(body) + "}");
  if (const auto* refusal = std::get_if<tv::api::BodyRejection>(&wrapped)) {
    require(refusal->text.find("recursion limit exceeded") != std::string::npos);
  } else {
    require(std::get<nlohmann::json>(wrapped)["outline"] == reference);
  }
  return 0;
}
