// The basic URL parser of the URL Standard (UTF-8 input, no state override) and the URL
// serialiser.
#include "webfetch/url.hpp"

#include <cstdint>

#include "webfetch/url_encoding.hpp"
#include "webfetch/utf8.hpp"

namespace tv::webfetch {
namespace {

constexpr const char* kEmptyHost = "empty host";
constexpr const char* kInvalidPort = "invalid port number";
constexpr const char* kNoBase = "relative URL without a base";
constexpr const char* kOpaqueBase = "relative URL with a cannot-be-a-base base";
constexpr const char* kTooLong = "URLs more than 4 GB are not supported";

constexpr int kEof = -1;

bool is_alpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
char lower(int c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c | 0x20 : c); }

bool is_special_scheme(std::string_view s) {
  return s == "ftp" || s == "file" || s == "http" || s == "https" || s == "ws" || s == "wss";
}

// Only a is lower-cased, so b must already be in lower case.
bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  return true;
}

bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_alpha(static_cast<unsigned char>(s[0])) && (s[1] == ':' || s[1] == '|');
}
bool is_normalized_drive_letter(std::string_view s) { return is_windows_drive_letter(s) && s[1] == ':'; }

// A drive letter counts only as a whole segment: "C:/x" and "C|" match, "C:x" does not.
bool starts_with_drive_letter(std::string_view s) {
  if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2))) return false;
  return s.size() == 2 || s[2] == '/' || s[2] == '\\' || s[2] == '?' || s[2] == '#';
}

bool is_single_dot(std::string_view s) { return s == "." || iequals(s, "%2e"); }
bool is_double_dot(std::string_view s) {
  return s == ".." || iequals(s, ".%2e") || iequals(s, "%2e.") || iequals(s, "%2e%2e");
}

// Removes the last segment, but leaves the drive letter of a file URL in place, so ".." cannot
// climb above "C:". An empty path stays empty.
void shorten_path(Url& url) {
  if (url.scheme == "file" && url.path.size() == 1 && is_normalized_drive_letter(url.path[0])) return;
  if (!url.path.empty()) url.path.pop_back();
}

// Leading and trailing C0 controls and spaces go, and so do tabs and newlines anywhere.
std::string preprocess(std::string_view raw) {
  std::size_t begin = 0, end = raw.size();
  while (begin < end && static_cast<unsigned char>(raw[begin]) <= 0x20) ++begin;
  while (end > begin && static_cast<unsigned char>(raw[end - 1]) <= 0x20) --end;
  std::string out;
  out.reserve(end - begin);
  for (std::size_t i = begin; i < end; ++i)
    if (raw[i] != '\t' && raw[i] != '\n' && raw[i] != '\r') out += raw[i];
  // The parser works on bytes; lossy decoding makes every non-ASCII byte part of a
  // well-formed character, so byte decisions match code point decisions.
  return utf8_lossy(out);
}

// One state per step of the parser. A state that leaves the current character to the next one
// moves p_ back by one, cancelling the increment in run.
enum class State {
  SchemeStart, Scheme, NoScheme, SpecialRelativeOrAuthority, PathOrAuthority, Relative, RelativeSlash,
  SpecialAuthoritySlashes, SpecialAuthorityIgnoreSlashes, Authority, Host, Port, File, FileSlash, FileHost,
  PathStart, Path, OpaquePath, Query, Fragment,
};

// A state machine over the bytes of in_, good for one run because the result is moved out. buffer_
// gathers the token being read and is emptied before the next state uses it, except when file_host
// hands a drive letter on to the path. The base is only pointed to and must outlive the parser.
class Parser {
 public:
  Parser(std::string input, const Url* base) : in_(std::move(input)), base_(base) {}

  Result<Url> run();

 private:
  // Bytes pass through unsigned char, so 0xFF reads as 255 and cannot be mistaken for kEof.
  int at(std::ptrdiff_t i) const {
    return i >= 0 && static_cast<std::size_t>(i) < in_.size() ? static_cast<unsigned char>(in_[i]) : kEof;
  }
  std::string_view rest_after() const {  // the "remaining" of the standard: after the pointer
    const auto next = static_cast<std::size_t>(p_ + 1);
    return next < in_.size() ? std::string_view(in_).substr(next) : std::string_view();
  }
  std::string_view from_pointer() const {
    return static_cast<std::size_t>(p_) < in_.size() ? std::string_view(in_).substr(p_) : std::string_view();
  }
  bool special() const { return is_special_scheme(url_.scheme); }
  void copy_authority_from_base() {
    url_.username = base_->username;
    url_.password = base_->password;
    url_.host = base_->host;
    url_.port = base_->port;
  }
  void copy_path_from_base() {
    url_.opaque_path = base_->opaque_path;
    url_.opaque = base_->opaque;
    url_.path = base_->path;
  }
  // Takes the base's path and query. "?" and "#" then start a new query or fragment; any
  // other character drops the query and goes on with the path, and the answer is true.
  bool continue_base_path(int c) {
    // Resolving "c" against a base path of "/a/b" copies both segments and returns true; the
    // caller drops "b" and the path state adds "c", giving "/a/c". Input "?q" keeps "/a/b", and
    // empty input keeps the base's query as well.
    copy_path_from_base();
    url_.query = base_->query;
    if (c == '?') {
      start_query();
    } else if (c == '#') {
      start_fragment();
    } else if (c != kEof) {
      url_.query.reset();
      state_ = State::Path;
      --p_;
      return true;
    }
    return false;
  }
  // The query is set even if nothing follows, so that a bare "?" survives into href.
  void start_query() { url_.query = std::string(), state_ = State::Query; }
  void start_fragment() { url_.fragment = std::string(), state_ = State::Fragment; }

  // Each returns false on failure, with the text in error_.
  bool step(int c);
  bool scheme(int c);
  bool authority(int c);
  bool host(int c);
  bool port(int c);
  bool file_host(int c);
  void path(int c);
  bool failed(std::string text) {
    error_ = std::move(text);
    return false;
  }

  std::string in_;
  const Url* base_;
  Url url_;
  State state_ = State::SchemeStart;
  std::string buffer_;
  std::ptrdiff_t p_ = 0;
  bool at_sign_seen_ = false;
  bool inside_brackets_ = false;
  bool password_token_seen_ = false;
  std::string error_;
};

Result<Url> Parser::run() {
  for (p_ = 0;; ++p_) {
    const int c = at(p_);
    if (!step(c)) return fail(std::move(error_));
    if (p_ >= static_cast<std::ptrdiff_t>(in_.size())) break;
  }
  return std::move(url_);
}

bool Parser::step(int c) {
  switch (state_) {
    case State::SchemeStart:
      if (is_alpha(c)) {
        buffer_ += lower(c);
        state_ = State::Scheme;
      } else {
        state_ = State::NoScheme;
        --p_;
      }
      return true;
    case State::Scheme:
      return scheme(c);
    case State::NoScheme:
      if (!base_) return failed(kNoBase);
      // A base with an opaque path has no segments to resolve against, so only a fragment can be
      // applied to it.
      if (base_->opaque_path && c != '#') return failed(kOpaqueBase);
      if (base_->opaque_path) {
        url_.scheme = base_->scheme;
        copy_path_from_base();
        url_.query = base_->query;
        start_fragment();
      } else {
        state_ = base_->scheme != "file" ? State::Relative : State::File;
        --p_;
      }
      return true;
    case State::SpecialRelativeOrAuthority:
      if (c == '/' && rest_after().starts_with('/')) {
        state_ = State::SpecialAuthorityIgnoreSlashes;
        ++p_;
      } else {
        state_ = State::Relative;
        --p_;
      }
      return true;
    case State::PathOrAuthority:
      if (c == '/') {
        state_ = State::Authority;
      } else {
        state_ = State::Path;
        --p_;
      }
      return true;
    case State::Relative:
      url_.scheme = base_->scheme;
      if (c == '/' || (special() && c == '\\')) {
        state_ = State::RelativeSlash;
      } else {
        copy_authority_from_base();
        // The last base segment is dropped only when a new path follows; a query or fragment alone
        // keeps it.
        if (continue_base_path(c)) shorten_path(url_);
      }
      return true;
    case State::RelativeSlash:
      if (special() && (c == '/' || c == '\\')) {
        // Two slashes, as in "//host/x", keep only the base's scheme and bring their own
        // authority.
        state_ = State::SpecialAuthorityIgnoreSlashes;
      } else if (c == '/') {
        state_ = State::Authority;
      } else {
        // A single slash keeps the base's authority. Its path is not copied, so the new one starts
        // from the root.
        copy_authority_from_base();
        state_ = State::Path;
        --p_;
      }
      return true;
    case State::SpecialAuthoritySlashes:
      state_ = State::SpecialAuthorityIgnoreSlashes;
      // Missing slashes are tolerated for special schemes: "http:h" puts the "h" back and still
      // reaches the authority.
      if (c == '/' && rest_after().starts_with('/'))
        ++p_;
      else
        --p_;
      return true;
    case State::SpecialAuthorityIgnoreSlashes:
      if (c != '/' && c != '\\') {
        state_ = State::Authority;
        --p_;
      }
      return true;
    case State::Authority:
      return authority(c);
    case State::Host:
      return host(c);
    case State::Port:
      return port(c);
    case State::File:
      url_.scheme = "file";
      url_.host = Host{};
      if (c == '/' || c == '\\') {
        state_ = State::FileSlash;
      } else if (base_ && base_->scheme == "file") {
        url_.host = base_->host;
        const bool drive_letter = starts_with_drive_letter(from_pointer());
        if (continue_base_path(c)) {
          if (drive_letter)
            url_.path.clear();
          else
            shorten_path(url_);
        }
      } else {
        state_ = State::Path;
        --p_;
      }
      return true;
    case State::FileSlash:
      if (c == '/' || c == '\\') {
        state_ = State::FileHost;
      } else {
        if (base_ && base_->scheme == "file") {
          url_.host = base_->host;
          if (!starts_with_drive_letter(from_pointer()) && !base_->path.empty() &&
              is_normalized_drive_letter(base_->path[0]))
            url_.path.push_back(base_->path[0]);
        }
        state_ = State::Path;
        --p_;
      }
      return true;
    case State::FileHost:
      return file_host(c);
    case State::PathStart:
      if (special()) {
        state_ = State::Path;
        if (c != '/' && c != '\\') --p_;
      } else if (c == '?') {
        start_query();
      } else if (c == '#') {
        start_fragment();
      } else if (c != kEof) {
        state_ = State::Path;
        if (c != '/') --p_;
      }
      return true;
    case State::Path:
      path(c);
      return true;
    case State::OpaquePath:
      if (c == '?') {
        start_query();
      } else if (c == '#') {
        start_fragment();
      } else if (c != kEof) {
        percent_encode(url_.opaque, std::string_view(in_).substr(p_, 1), EncodeSet::C0Control);
      }
      return true;
    case State::Query:
      if (c == '#' || c == kEof) {
        // The query is collected raw and encoded in one go at its end, with a set that depends on
        // whether the scheme is special.
        percent_encode(*url_.query, buffer_, special() ? EncodeSet::SpecialQuery : EncodeSet::Query);
        buffer_.clear();
        if (c == '#') start_fragment();
      } else {
        buffer_ += static_cast<char>(c);
      }
      return true;
    case State::Fragment:
      if (c != kEof) percent_encode(*url_.fragment, std::string_view(in_).substr(p_, 1), EncodeSet::Fragment);
      return true;
  }
  return true;
}

bool Parser::scheme(int c) {
  if (is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.') {
    buffer_ += lower(c);
  } else if (c == ':') {
    url_.scheme = std::move(buffer_);
    buffer_.clear();
    if (url_.scheme == "file") {
      state_ = State::File;
    } else if (special() && base_ && base_->scheme == url_.scheme) {
      state_ = State::SpecialRelativeOrAuthority;
    } else if (special()) {
      state_ = State::SpecialAuthoritySlashes;
    } else if (rest_after().starts_with('/')) {
      state_ = State::PathOrAuthority;
      ++p_;
    } else {
      url_.opaque_path = true;
      state_ = State::OpaquePath;
    }
  } else {
    // What looked like a scheme was not one, as in "foo/bar". Setting p_ to -1 makes run start
    // over at the first byte, now in the no-scheme state.
    buffer_.clear();
    state_ = State::NoScheme;
    p_ = -1;
  }
  return true;
}

bool Parser::authority(int c) {
  if (c == '@') {
    // A further "@" shows that the previous one belonged to the user info: "a@b@h" gives the user
    // name "a%40b" and leaves "h" as the host.
    if (at_sign_seen_) buffer_.insert(0, "%40");
    at_sign_seen_ = true;
    for (std::size_t i = 0; i < buffer_.size(); ++i) {
      // Only the first colon separates name from password, and the flag outlives an "@", so later
      // colons become part of the password.
      if (buffer_[i] == ':' && !password_token_seen_) {
        password_token_seen_ = true;
        continue;
      }
      percent_encode(password_token_seen_ ? url_.password : url_.username, std::string_view(buffer_).substr(i, 1),
                     EncodeSet::Userinfo);
    }
    buffer_.clear();
  } else if (c == kEof || c == '/' || c == '?' || c == '#' || (special() && c == '\\')) {
    if (at_sign_seen_ && buffer_.empty()) return failed(kEmptyHost);
    // Goes back to the first byte after the last "@" so that the host state can read it again; the
    // extra 1 offsets the increment in run. The buffer was emptied at that "@", so its size is
    // exactly the distance in input bytes.
    p_ -= static_cast<std::ptrdiff_t>(buffer_.size()) + 1;
    buffer_.clear();
    state_ = State::Host;
  } else {
    buffer_ += static_cast<char>(c);
  }
  return true;
}

bool Parser::host(int c) {
  const bool ends = c == kEof || c == '/' || c == '?' || c == '#' || (special() && c == '\\');
  // Inside brackets a colon belongs to the IPv6 literal, so in "[::1]:80" only the last one starts
  // the port.
  if ((c == ':' && !inside_brackets_) || ends) {
    if (ends) --p_;
    if (buffer_.empty() && (c == ':' || special())) return failed(kEmptyHost);
    if (buffer_.empty()) {
      url_.host = Host{};
    } else {
      auto parsed = parse_host(buffer_, !special());
      if (!parsed) return failed(parsed.error());
      url_.host = std::move(*parsed);
      buffer_.clear();
    }
    state_ = ends ? State::PathStart : State::Port;
  } else {
    if (c == '[') inside_brackets_ = true;
    if (c == ']') inside_brackets_ = false;
    buffer_ += static_cast<char>(c);
  }
  return true;
}

bool Parser::port(int c) {
  if (is_digit(c)) {
    buffer_ += static_cast<char>(c);
    return true;
  }
  if (c != kEof && c != '/' && c != '?' && c != '#' && !(special() && c == '\\')) return failed(kInvalidPort);
  if (!buffer_.empty()) {
    std::uint32_t value = 0;
    for (char d : buffer_) {
      value = value * 10 + static_cast<std::uint32_t>(d - '0');
      // Checked after each digit, so value is at most 655359 before it is refused and cannot
      // overflow, however many digits arrive. Leading zeros do no harm: "00080" is 80.
      if (value > 65535) return failed(kInvalidPort);
    }
    if (default_port(url_.scheme) == value)
      url_.port.reset();
    else
      url_.port = static_cast<std::uint16_t>(value);
    buffer_.clear();
  }
  state_ = State::PathStart;
  --p_;
  return true;
}

bool Parser::file_host(int c) {
  if (c != kEof && c != '/' && c != '\\' && c != '?' && c != '#') {
    buffer_ += static_cast<char>(c);
    return true;
  }
  // Puts the terminator back for the path states, whichever branch is taken below.
  --p_;
  if (is_windows_drive_letter(buffer_)) {
    // The "host" was a drive letter; it stays in the buffer and starts the path.
    state_ = State::Path;
  } else if (buffer_.empty()) {
    url_.host = Host{};
    state_ = State::PathStart;
  } else {
    auto parsed = parse_host(buffer_, false);
    if (!parsed) return failed(parsed.error());
    if (parsed->kind == Host::Kind::Domain && parsed->text == "localhost") *parsed = Host{};
    url_.host = std::move(*parsed);
    buffer_.clear();
    state_ = State::PathStart;
  }
  return true;
}

void Parser::path(int c) {
  const bool slash = c == '/' || (special() && c == '\\');
  if (!(c == kEof || slash || c == '?' || c == '#')) {
    percent_encode(buffer_, std::string_view(in_).substr(p_, 1), EncodeSet::Path);
    return;
  }
  // A dot segment that ends the path leaves an empty segment behind to keep the trailing slash:
  // "/a/b/.." becomes "/a/". When a slash follows, the next segment takes that place.
  if (is_double_dot(buffer_)) {
    shorten_path(url_);
    if (!slash) url_.path.emplace_back();
  } else if (is_single_dot(buffer_)) {
    if (!slash) url_.path.emplace_back();
  } else {
    // Only the first segment of a file path can be a drive; "C|" is stored as "C:", the form
    // shorten_path and the base checks look for.
    if (url_.scheme == "file" && url_.path.empty() && is_windows_drive_letter(buffer_)) buffer_[1] = ':';
    url_.path.push_back(std::move(buffer_));
  }
  buffer_.clear();
  if (c == '?') start_query();
  if (c == '#') start_fragment();
}

}  // namespace

bool Url::special() const { return is_special_scheme(scheme); }

std::string Url::host_text() const { return host ? host->serialize() : std::string(); }

std::string Url::href(bool with_fragment) const {
  std::string out = scheme + ":";
  if (host) {
    out += "//";
    if (!username.empty() || !password.empty()) {
      out += username;
      if (!password.empty()) out += ":" + password;
      out += "@";
    }
    out += host->serialize();
    // The port is written only if set, and the parser leaves it unset for the scheme's default.
    if (port) out += ":" + std::to_string(*port);
  }
  if (opaque_path) {
    out += opaque;
  } else {
    // Without a host, a path that begins with an empty segment would print as "//x" and be read
    // back as an authority. The "/." prevents that: segments "" and "x" under scheme "a" give
    // "a:/.//x".
    if (!host && path.size() > 1 && path[0].empty()) out += "/.";
    for (const auto& segment : path) out += "/" + segment;
  }
  if (query) out += "?" + *query;
  if (with_fragment && fragment) out += "#" + *fragment;
  return out;
}

std::optional<std::uint16_t> default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  // Schemes without a default compare unequal to any number in the port state, so their explicit
  // ports are kept.
  return std::nullopt;
}

Result<Url> parse_url(std::string_view input, const Url* base) {
  // Checked on the raw input, before preprocess makes its copies.
  if (input.size() > UINT32_MAX) return fail(kTooLong);
  return Parser(preprocess(input), base).run();
}

}  // namespace tv::webfetch
