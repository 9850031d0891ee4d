/*
 * Formats an HTTP status code as text by looking it up in a fixed table of codes and phrases. The
 * table is constant and status_text keeps no state, so calls do not affect each other.
 */
#include "webfetch/http_status.hpp"

#include <utility>

namespace tv::webfetch {
namespace {

// The registered reason phrases.
constexpr std::pair<long, const char*> kReasons[] = {
    {100, "Continue"},
    {101, "Switching Protocols"},
    {102, "Processing"},
    {103, "Early Hints"},
    {200, "OK"},
    {201, "Created"},
    {202, "Accepted"},
    {203, "Non-Authoritative Information"},
    {204, "No Content"},
    {205, "Reset Content"},
    {206, "Partial Content"},
    {207, "Multi-Status"},
    {208, "Already Reported"},
    {226, "IM Used"},
    {300, "Multiple Choices"},
    {301, "Moved Permanently"},
    {302, "Found"},
    {303, "See Other"},
    {304, "Not Modified"},
    {305, "Use Proxy"},
    {307, "Temporary Redirect"},
    {308, "Permanent Redirect"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {402, "Payment Required"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {406, "Not Acceptable"},
    {407, "Proxy Authentication Required"},
    {408, "Request Timeout"},
    {409, "Conflict"},
    {410, "Gone"},
    {411, "Length Required"},
    {412, "Precondition Failed"},
    {413, "Content Too Large"},
    {414, "URI Too Long"},
    {415, "Unsupported Media Type"},
    {416, "Range Not Satisfiable"},
    {417, "Expectation Failed"},
    {421, "Misdirected Request"},
    {422, "Unprocessable Content"},
    {423, "Locked"},
    {424, "Failed Dependency"},
    {425, "Too Early"},
    {426, "Upgrade Required"},
    {428, "Precondition Required"},
    {429, "Too Many Requests"},
    {431, "Request Header Fields Too Large"},
    {451, "Unavailable For Legal Reasons"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Timeout"},
    {505, "HTTP Version Not Supported"},
    {506, "Variant Also Negotiates"},
    {507, "Insufficient Storage"},
    {508, "Loop Detected"},
    {510, "Not Extended"},
    {511, "Network Authentication Required"},
};

}  // namespace

// Accepts any long and cannot fail for an unlisted code: the number is always part of the text,
// with either a phrase or a placeholder behind it.
std::string status_text(long code) {
  // A linear scan, so the table need not stay sorted. Each code must appear only once, though,
  // because the first match wins and a second entry would never be reached.
  for (const auto& [known, reason] : kReasons)
    if (known == code) return std::to_string(code) + " " + reason;
  // Gaps in the table end here too, not just numbers outside the usual ranges: 418 gives "418
  // <unknown status code>", and so would 0 with its own number.
  return std::to_string(code) + " <unknown status code>";
}

}  // namespace tv::webfetch
