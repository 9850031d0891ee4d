/*
 * Reads a JSON body in one forward pass against a record and gives either its fields by key or the
 * first fault, with its path, line and column. The Reader moves one cursor over the text: the
 * record methods find the fields, field() holds each to its type, any() builds free-form values
 * and skip_value() checks and drops the values of unnamed keys. A fault is thrown as Raised from
 * any depth and caught in read_record. The path of the value being read is kept alongside, because
 * the fault's text is made from it.
 */
#include "api/body_reader.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>

#include "support/utf8.hpp"

namespace tv::api {
namespace {

using nlohmann::json;

constexpr int kEnd = -1;  // what ws() gives at the end of the body
// enter() faults when the count reaches zero, so 127 open brackets are accepted and the 128th is
// refused. The record's own bracket counts as one.
constexpr int kNesting = 128;

// kind tells which of u, i and f holds the value. Signed is used for negative integers only; zero
// and above are Unsigned.
struct Number {
  enum class Kind { Unsigned, Signed, Float };
  Kind kind = Kind::Unsigned;
  std::uint64_t u = 0;
  std::int64_t i = 0;
  double f = 0;
};

// A value that is not an array or an object, as read.
using Scalar = std::variant<std::nullptr_t, bool, Number, std::string>;

// Unknown stands for an object member whose key has not been read yet; path_text() shows it as "?"
// beside known segments.
struct Segment {
  enum class Kind { Key, Index, Unknown };
  Kind kind = Kind::Unknown;
  std::string key;
  std::size_t index = 0;
};

// Thrown to unwind the reader at the first fault.
struct Raised {
  BodyFault fault;
};

// Takes an int so that kEnd can be passed in and simply is not a digit.
bool is_digit(int c) { return c >= '0' && c <= '9'; }

// The shortest text that reads back as `d`, laid out like the usual JSON writers do: a whole
// number keeps ".0", very large and very small ones take an exponent.
std::string float_text(double d) {
  // Takes the digits and the exponent from the scientific form and places the point anew: 1234.5
  // comes as "1.2345e+03", which gives digits "12345" and point 4. The number must be finite, or
  // there would be no "e" to find.
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
  std::string out;
  if (sci.front() == '-') {
    out = "-";
    sci.remove_prefix(1);
  }
  const std::size_t e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e)) {
    if (c != '.') digits += c;
  }
  std::string_view exp_text = sci.substr(e + 1);
  // from_chars does not accept a leading plus sign.
  if (exp_text.front() == '+') exp_text.remove_prefix(1);
  int exp = 0;
  std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exp);
  const int n = static_cast<int>(digits.size());
  const int point = exp + 1;  // digits before the decimal point
  // A whole number: 1500 has digits "15" and point 4, so two zeros are added to give "1500.0".
  // Zero comes here too, with digits "0" and point 1, and gives "0.0". From 1e16 on, point is 17
  // and the exponent form is used.
  if (point >= n && point <= 16) {
    out += digits;
    out.append(static_cast<std::size_t>(point - n), '0');
    out += ".0";
  } else if (point > 0 && point <= 16) {
    out += digits.substr(0, static_cast<std::size_t>(point));
    out += '.';
    out += digits.substr(static_cast<std::size_t>(point));
  } else if (point > -5 && point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    out += digits;
  } else {
    out += digits.front();
    if (n > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += 'e';
    out += std::to_string(point - 1);
  }
  return out;
}

// A string in double quotation marks with quotation marks, backslashes and control
// characters escaped.
std::string debug_quoted(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (std::size_t k = 0; k < text.size(); ++k) {
    const auto c = static_cast<unsigned char>(text[k]);
    // 0x100 lies above every code that is escaped below, so it can mark that there is none.
    unsigned code = 0x100;  // no escape
    if (c == '"' || c == '\\') {
      // Adds just the backslash; code stays 0x100, so the character itself is appended further
      // down.
      out += '\\';
    } else if (c == '\n') {
      out += "\\n";
      continue;
    } else if (c == '\r') {
      out += "\\r";
      continue;
    } else if (c == '\t') {
      out += "\\t";
      continue;
    } else if (c == 0) {
      out += "\\0";
      continue;
    } else if (c < 0x20 || c == 0x7F) {
      code = c;
    } else if (c == 0xC2 && k + 1 < text.size() && static_cast<unsigned char>(text[k + 1]) < 0xA0) {
      code = static_cast<unsigned char>(text[++k]);  // U+0080..U+009F
    }
    if (code == 0x100) {
      out += static_cast<char>(c);
      continue;
    }
    out += "\\u{";
    if (code >= 0x10) out += kHex[code >> 4];
    out += kHex[code & 0xF];
    out += '}';
  }
  out += '"';
  return out;
}

// Names a value's type and content for a fault's text. Strings go through debug_quoted, so control
// characters sent by the client do not reach the message raw.
std::string describe(const Scalar& v) {
  if (std::holds_alternative<std::nullptr_t>(v)) return "null";
  if (const bool* b = std::get_if<bool>(&v)) return *b ? "boolean `true`" : "boolean `false`";
  if (const auto* s = std::get_if<std::string>(&v)) return "string " + debug_quoted(*s);
  const auto& n = std::get<Number>(v);
  switch (n.kind) {
    case Number::Kind::Unsigned:
      return "integer `" + std::to_string(n.u) + "`";
    case Number::Kind::Signed:
      return "integer `" + std::to_string(n.i) + "`";
    case Number::Kind::Float:
      break;
  }
  return "floating point `" + float_text(n.f) + "`";
}

// Moves a string out of v, so v must not be described afterwards. Integers keep their unsigned or
// signed 64-bit type instead of passing through a double.
json to_json(Scalar&& v) {
  if (std::holds_alternative<std::nullptr_t>(v)) return nullptr;
  if (const bool* b = std::get_if<bool>(&v)) return *b;
  if (auto* s = std::get_if<std::string>(&v)) return std::move(*s);
  const auto& n = std::get<Number>(v);
  switch (n.kind) {
    case Number::Kind::Unsigned:
      return n.u;
    case Number::Kind::Signed:
      return n.i;
    case Number::Kind::Float:
      break;
  }
  return n.f;
}

std::string_view expected_text(FieldType t) {
  switch (t) {
    case FieldType::Text:
    case FieldType::OptionalText:
      return "a string";
    case FieldType::Boolean:
      return "a boolean";
    case FieldType::I64:
      return "i64";
    case FieldType::Any:
      break;
  }
  return "any value";
}

// What complete() fills in for an optional field that was not given. Null for Any makes an absent
// field read the same as an explicit null.
json default_value(FieldType t) {
  switch (t) {
    case FieldType::Text:
      return "";
    case FieldType::Boolean:
      return false;
    case FieldType::I64:
      return 0;
    case FieldType::OptionalText:
    case FieldType::Any:
      break;
  }
  return nullptr;
}

// cp must be at most 0x10FFFF and not a surrogate; unicode_escape() sees to both. U+20AC takes the
// third form and gives E2 82 AC.
void append_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// A double from the text of a JSON number with a fraction, an exponent or too many digits;
// nullopt when it is too large for a double (too small ones become zero).
std::optional<double> to_double(std::string_view text) {
  double d = 0;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), d);
  // The text is a number already checked by number(), so the one error left is a value out of
  // range, which leaves d unset.
  if (res.ec == std::errc()) return d;
  // Out of range: tell overflow from underflow by the decimal magnitude.
  const bool negative = text.front() == '-';
  if (negative) text.remove_prefix(1);
  const std::size_t e = text.find_first_of("eE");
  const std::string_view mantissa = text.substr(0, e);
  // Without a point, find gives npos, and the end of the mantissa serves as the place of the
  // point.
  const std::size_t dot = std::min(mantissa.find('.'), mantissa.size());
  const std::size_t lead = mantissa.find_first_not_of("0.");
  long long magnitude = 0;  // the power of ten of the leading digit, plus one
  if (lead != std::string_view::npos) {
    // "123" has dot 3 and lead 0, which gives 3; "0.001" has dot 1 and lead 4, which gives -2.
    magnitude = lead < dot ? static_cast<long long>(dot - lead) : -static_cast<long long>(lead - dot - 1);
  }
  if (e != std::string_view::npos) {
    std::string_view exp = text.substr(e + 1);
    const bool minus = !exp.empty() && exp.front() == '-';
    if (!exp.empty() && (exp.front() == '-' || exp.front() == '+')) exp.remove_prefix(1);
    long long value = 0;
    // The cap keeps a very long exponent from overflowing the sum, and is still far beyond what a
    // double can hold.
    for (char c : exp) value = std::min<long long>(value * 10 + (c - '0'), 1'000'000'000);
    magnitude += minus ? -value : value;
  }
  // Only values far outside the range come here, so the sign is enough to decide: 1e400 gives 401
  // and is refused, 1e-400 gives -399 and becomes zero.
  if (lead != std::string_view::npos && magnitude > 0) return std::nullopt;
  return negative ? -0.0 : 0.0;
}

// Good for one call of record(): the cursor only moves forward and is not reset. The reader keeps
// a view of the body, which must outlive it.
class Reader {
 public:
  explicit Reader(std::string_view body) : s_(body) {}

  // The record may come as an object or as an array of its fields in order. Fields are completed
  // before the end of the body is checked, so a missing field is reported ahead of trailing
  // characters.
  json record(const BodyRecord& rec) {
    const int c = ws();
    if (c == kEnd) syntax_peek("EOF while parsing a value");
    json fields;
    if (c == '{' || c == '[') {
      enter();
      ++i_;
      fields = c == '{' ? record_object(rec) : record_array(rec);
      leave();
    } else {
      // scalar() runs first, so a malformed value such as "tru" raises a syntax fault and only a
      // well-formed one is reported as the wrong type.
      data("invalid type: " + describe(scalar(true)) + ", expected struct " + std::string(rec.name));
    }
    if (ws() != kEnd) syntax_peek("trailing characters");
    return fields;
  }

 private:
  // Skips white space; the next byte, or kEnd.
  int ws() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
    return at(i_);
  }
  // The cast keeps the byte 0xFF from turning into -1, which is kEnd.
  int at(std::size_t k) const { return k < s_.size() ? static_cast<unsigned char>(s_[k]) : kEnd; }

  // --- faults -------------------------------------------------------------------------
  std::string location(std::size_t point) const {
    const std::string_view before = s_.substr(0, point);
    const auto line = 1 + std::count(before.begin(), before.end(), '\n');
    const std::size_t nl = before.rfind('\n');
    const std::size_t column = nl == std::string_view::npos ? point : point - nl - 1;
    return " at line " + std::to_string(line) + " column " + std::to_string(column);
  }
  std::string path_text() const {
    // With no key or index known there is nothing useful to name, so the prefix is left out.
    // Otherwise it reads like "outline.items[2]: ".
    const bool unknown_only = std::all_of(path_.begin(), path_.end(),
                                          [](const Segment& s) { return s.kind == Segment::Kind::Unknown; });
    if (unknown_only) return {};
    std::string out;
    bool first = true;
    for (const Segment& s : path_) {
      if (s.kind == Segment::Kind::Index) {
        out += "[" + std::to_string(s.index) + "]";
      } else {
        if (!first) out += '.';
        out += s.kind == Segment::Kind::Key ? s.key : "?";
      }
      first = false;
    }
    return out + ": ";
  }
  [[noreturn]] void raise(BodyFault::Kind kind, std::string_view message, std::size_t point) const {
    throw Raised{BodyFault{kind, path_text() + std::string(message) + location(point)}};
  }
  // A syntax fault at the byte just taken (or at the end of the body).
  [[noreturn]] void syntax_here(std::string_view message) const {
    raise(BodyFault::Kind::Syntax, message, i_);
  }
  // A syntax fault at the next byte, not yet taken.
  [[noreturn]] void syntax_peek(std::string_view message) const {
    // The limit keeps the column at the end of the body when there is no next byte.
    raise(BodyFault::Kind::Syntax, message, std::min(i_ + 1, s_.size()));
  }
  [[noreturn]] void data(std::string_view message) const { raise(BodyFault::Kind::Data, message, i_); }

  // --- nesting ------------------------------------------------------------------------
  void enter() {
    // Callers enter before taking the bracket, so that the fault points at the bracket itself.
    if (--depth_ == 0) syntax_peek("recursion limit exceeded");
  }
  void leave() { ++depth_; }

  // Looks for the next element of an array (`close` "]") or member of an object ("}"):
  // false at the closing bracket (not taken), else at the item's first byte.
  bool next_item(bool& first, char close) {
    // first belongs to one open bracket: it starts true, is cleared here at the first item, and
    // from then on a comma is required. After the comma the closing bracket is a fault, so "[1,]"
    // is refused.
    const bool list = close == ']';
    int c = ws();
    if (c == kEnd) syntax_peek(list ? "EOF while parsing a list" : "EOF while parsing an object");
    if (c == close) return false;
    if (!first) {
      if (c != ',') syntax_peek(list ? "expected `,` or `]`" : "expected `,` or `}`");
      ++i_;
      c = ws();
      if (c == kEnd) syntax_peek("EOF while parsing a value");
      if (c == close) syntax_peek("trailing comma");
    }
    first = false;
    return true;
  }
  bool next_element(bool& first) { return next_item(first, ']'); }
  // At the key's opening quotation mark when it gives true.
  bool next_member(bool& first) {
    if (!next_item(first, '}')) return false;
    if (at(i_) != '"') syntax_peek("key must be a string");
    return true;
  }
  void colon() {
    const int c = ws();
    if (c == kEnd) syntax_peek("EOF while parsing an object");
    if (c != ':') syntax_peek("expected `:`");
    ++i_;
  }

  // --- scalars ------------------------------------------------------------------------
  // The rest of true, false or null after its first letter.
  void ident(std::string_view rest) {
    for (char expected : rest) {
      if (i_ == s_.size()) syntax_here("EOF while parsing a value");
      // The byte is taken before it is compared, so the fault's column is that of the wrong
      // letter.
      if (s_[i_++] != expected) syntax_here("expected ident");
    }
  }

  // At a value that is not an array or an object. With `keep` false the value is only
  // checked for well-formedness (strings not for valid text) and nothing is built.
  Scalar scalar(bool keep) {
    switch (at(i_)) {
      case 'n':
        ++i_;
        ident("ull");
        return nullptr;
      case 't':
        ++i_;
        ident("rue");
        return true;
      case 'f':
        ++i_;
        ident("alse");
        return false;
      case '"':
        ++i_;
        return string(keep);
      default:
        if (at(i_) == '-' || is_digit(at(i_))) return number(keep);
        syntax_peek("expected value");
    }
  }

  // After the opening quotation mark.
  std::string string(bool keep) {
    std::string out;
    // Bytes without escapes are copied in runs, not one by one.
    std::size_t run = i_;  // start of the bytes not yet copied
    for (;;) {
      while (i_ < s_.size() && s_[i_] != '"' && s_[i_] != '\\' && static_cast<unsigned char>(s_[i_]) >= 0x20) ++i_;
      if (i_ == s_.size()) syntax_here("EOF while parsing a string");
      if (keep) out.append(s_.substr(run, i_ - run));
      if (s_[i_] == '"') {
        ++i_;
        // Checked once over the whole text. Decoded escapes are valid by construction, so a
        // failure comes from raw bytes in the body.
        if (keep && !is_valid_utf8(out)) syntax_here("invalid unicode code point");
        return out;
      }
      // The scan stopped at a backslash or a control character; anything but a backslash is
      // therefore the latter.
      if (s_[i_++] != '\\') syntax_here("control character (\\u0000-\\u001F) found while parsing a string");
      escape(out, keep);
      // escape() has already appended the decoded character, so the next run starts after it.
      run = i_;
    }
  }

  void escape(std::string& out, bool keep) {
    if (i_ == s_.size()) syntax_here("EOF while parsing a string");
    char c = s_[i_++];
    switch (c) {
      case '"':
      case '\\':
      case '/':
        break;
      case 'b':
        c = '\b';
        break;
      case 'f':
        c = '\f';
        break;
      case 'n':
        c = '\n';
        break;
      case 'r':
        c = '\r';
        break;
      case 't':
        c = '\t';
        break;
      case 'u':
        unicode_escape(out, keep);
        return;
      default:
        syntax_here("invalid escape");
    }
    if (keep) out += c;
  }

  std::uint32_t hex4() {
    // Fewer than four bytes left counts as the end of the body, whatever those bytes are.
    if (s_.size() - i_ < 4) {
      i_ = s_.size();
      syntax_here("EOF while parsing a string");
    }
    std::uint32_t v = 0;
    const auto res = std::from_chars(s_.data() + i_, s_.data() + i_ + 4, v, 16);
    i_ += 4;
    // from_chars stops at the first byte that is not a hexadecimal digit, so "12G4" succeeds with
    // 0x12; comparing the end pointer catches that.
    if (res.ec != std::errc() || res.ptr != s_.data() + i_) syntax_here("invalid escape");
    return v;
  }

  // After "\u". Unchecked strings take any four hexadecimal digits.
  void unicode_escape(std::string& out, bool keep) {
    std::uint32_t cp = hex4();
    if (!keep) return;
    if (cp >= 0xDC00 && cp <= 0xDFFF) syntax_here("lone leading surrogate in hex escape");
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      for (char expected : {'\\', 'u'}) {
        if (i_ == s_.size()) syntax_here("EOF while parsing a string");
        if (s_[i_++] != expected) syntax_here("unexpected end of hex escape");
      }
      const std::uint32_t low = hex4();
      if (low < 0xDC00 || low > 0xDFFF) syntax_here("lone leading surrogate in hex escape");
      // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = U+1F600.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    }
    append_utf8(out, cp);
  }

  // At "-" or a digit.
  Number number(bool keep) {
    const std::size_t start = i_;
    const bool negative = s_[i_] == '-';
    if (negative) ++i_;
    if (i_ == s_.size()) syntax_here("EOF while parsing a value");
    const char lead = s_[i_++];
    if (lead == '0') {
      // A zero may not be followed by another digit, so "01" is refused while "0" and "0.1" go on.
      if (is_digit(at(i_))) syntax_peek("invalid number");
    } else if (is_digit(lead)) {
      while (is_digit(at(i_))) ++i_;
    } else {
      syntax_here("invalid number");
    }
    bool whole = true;
    if (at(i_) == '.') {
      whole = false;
      ++i_;
      if (!is_digit(at(i_))) syntax_peek(i_ == s_.size() ? "EOF while parsing a value" : "invalid number");
      while (is_digit(at(i_))) ++i_;
    }
    if (at(i_) == 'e' || at(i_) == 'E') {
      whole = false;
      ++i_;
      if (at(i_) == '+' || at(i_) == '-') ++i_;
      if (i_ == s_.size()) syntax_here("EOF while parsing a value");
      if (!is_digit(s_[i_++])) syntax_here("invalid number");
      while (is_digit(at(i_))) ++i_;
    }
    Number n;
    // Just the form has been checked by now, so a skipped 1e999 is no fault although a kept one
    // is.
    if (!keep) return n;
    const std::string_view text = s_.substr(start, i_ - start);
    if (whole) {
      std::uint64_t magnitude = 0;
      const std::string_view digits = text.substr(negative ? 1 : 0);
      const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
      // A whole number too large for 64 bits falls through and is read as a double.
      if (res.ec == std::errc()) {
        constexpr std::uint64_t kMinMagnitude = std::uint64_t{1} << 63;
        if (!negative) {
          n.u = magnitude;
          return n;
        }
        // "-0" and integers below -2^63 also fall through to a double, which lets "-0" keep its
        // sign.
        if (magnitude != 0 && magnitude <= kMinMagnitude) {
          n.kind = Number::Kind::Signed;
          // 2^63 does not fit in a signed 64-bit integer, so the smallest value cannot be made by
          // negation.
          n.i = magnitude == kMinMagnitude ? std::numeric_limits<std::int64_t>::min()
                                           : -static_cast<std::int64_t>(magnitude);
          return n;
        }
      }
    }
    const auto d = to_double(text);
    if (!d) syntax_here("number out of range");
    n.kind = Number::Kind::Float;
    n.f = *d;
    return n;
  }

  // --- values -------------------------------------------------------------------------
  json any() {
    const int c = ws();
    if (c == kEnd) syntax_peek("EOF while parsing a value");
    if (c == '[') {
      enter();
      ++i_;
      json out = json::array();
      bool first = true;
      for (std::size_t k = 0;; ++k) {
        // Pushed before the element is looked for, so a fault in the separator names the element
        // that was due: "[1 2]" under outline faults at outline[1].
        path_.push_back({Segment::Kind::Index, {}, k});
        const bool more = next_element(first);
        if (more) out.push_back(any());
        path_.pop_back();
        if (!more) break;
      }
      ++i_;
      leave();
      return out;
    }
    if (c == '{') {
      enter();
      ++i_;
      json out = json::object();
      bool first = true;
      // Until a key is read the member is Unknown, so a fault in the key itself shows as
      // "outline.?".
      path_.push_back({});
      while (next_member(first)) {
        ++i_;
        path_.back() = {Segment::Kind::Key, string(true), 0};
        colon();
        json value = any();
        // A repeated key replaces the earlier value here, unlike a repeated field of the record.
        out[path_.back().key] = std::move(value);
        path_.back() = {};
      }
      path_.pop_back();
      ++i_;
      leave();
      return out;
    }
    return to_json(scalar(true));
  }

  // The value of an unnamed key: checked for well-formedness and dropped. Its nesting is
  // followed with a stack of open brackets, not by recursion and not under the counter.
  void skip_value() {
    // Each outer turn reads one scalar or opens one bracket. For "[1,{}]" the stack goes "[", then
    // "[{", then "[", then empty, which ends the value. path_ is left alone, so a fault inside
    // names the unnamed key and nothing deeper.
    std::vector<char> open;
    for (;;) {
      const int c = ws();
      if (c == kEnd) syntax_peek("EOF while parsing a value");
      // Whether the innermost bracket has had no item yet; after a scalar it has had one.
      bool first = false;
      if (c == '[' || c == '{') {
        open.push_back(static_cast<char>(c));
        ++i_;
        first = true;
      } else {
        scalar(false);
      }
      // Close whatever ends here, until another value is due or nothing is open.
      for (;;) {
        if (open.empty()) return;
        if (open.back() == '[') {
          if (next_element(first)) break;
        } else if (next_member(first)) {
          ++i_;
          string(false);
          colon();
          break;
        }
        ++i_;
        open.pop_back();
        // The bracket just closed was itself an item of the one around it, so a comma is due there
        // next.
        first = false;
      }
    }
  }

  // Reads one named field and holds it to its type. Except for Any, an array or object is refused
  // at its opening bracket, before its contents are looked at.
  json field(FieldType type) {
    const int c = ws();
    if (c == kEnd) syntax_peek("EOF while parsing a value");
    if (type == FieldType::Any) return any();
    const std::string expected(expected_text(type));
    if (c == '[') data("invalid type: sequence, expected " + expected);
    if (c == '{') data("invalid type: map, expected " + expected);
    Scalar v = scalar(true);
    switch (type) {
      case FieldType::OptionalText:
        // Null is taken for OptionalText alone; any other value then has to pass as Text.
        if (std::holds_alternative<std::nullptr_t>(v)) return nullptr;
        [[fallthrough]];
      case FieldType::Text:
        if (std::holds_alternative<std::string>(v)) return to_json(std::move(v));
        break;
      case FieldType::Boolean:
        if (std::holds_alternative<bool>(v)) return to_json(std::move(v));
        break;
      case FieldType::I64:
        // A number with a fraction or an exponent is refused even when it is whole: 5.0 and 1e3
        // are floating point and end in the type fault below.
        if (const auto* n = std::get_if<Number>(&v)) {
          if (n->kind == Number::Kind::Signed) return n->i;
          if (n->kind == Number::Kind::Unsigned) {
            // Above 9223372036854775807 the type is right but the value is not, hence the
            // different wording; the cast below would change the value.
            if (n->u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
              data("invalid value: " + describe(v) + ", expected i64");
            }
            return static_cast<std::int64_t>(n->u);
          }
        }
        break;
      case FieldType::Any:
        break;
    }
    data("invalid type: " + describe(v) + ", expected " + expected);
  }

  // --- the record ---------------------------------------------------------------------
  using Given = std::vector<std::optional<json>>;

  json record_object(const BodyRecord& rec) {
    // An empty entry means the field was not given, which differs from one given as null.
    Given given(rec.fields.size());
    bool first = true;
    path_.push_back({});
    while (next_member(first)) {
      ++i_;
      std::string key = string(true);
      const auto it = std::find_if(rec.fields.begin(), rec.fields.end(),
                                   [&](const BodyField& f) { return f.key == key; });
      const auto k = static_cast<std::size_t>(it - rec.fields.begin());
      // Applies to the record's own fields; an unnamed key may repeat. path_ is still Unknown
      // here, so the message carries no prefix.
      if (it != rec.fields.end() && given[k]) {
        ws();
        data("duplicate field `" + key + "`");
      }
      // key is moved away here and must not be used below.
      path_.back() = {Segment::Kind::Key, std::move(key), 0};
      colon();
      if (it != rec.fields.end()) {
        given[k] = field(it->type);
      } else {
        skip_value();
      }
      // Back to Unknown, so a fault before the next key does not name the field just finished.
      path_.back() = {};
    }
    path_.pop_back();
    ++i_;
    return complete(rec, given, std::nullopt);
  }

  // Reads the fields by position, each by its own type. A short array is accepted if the fields
  // left over are optional: two strings for CreateFileBody leave template null.
  json record_array(const BodyRecord& rec) {
    Given given(rec.fields.size());
    bool first = true;
    std::size_t count = 0;
    for (; count < rec.fields.size(); ++count) {
      path_.push_back({Segment::Kind::Index, {}, count});
      const bool more = next_element(first);
      if (more) given[count] = field(rec.fields[count].type);
      path_.pop_back();
      if (!more) {
        ++i_;  // its "]"
        return complete(rec, given, count);
      }
    }
    // Every field is filled, so only the closing bracket may follow. One more element is a syntax
    // fault, not a data fault.
    const int c = ws();
    if (c == kEnd) syntax_peek("EOF while parsing a list");
    if (c == ',') {
      ++i_;
      syntax_peek(ws() == ']' ? "trailing comma" : "trailing characters");
    }
    if (c != ']') syntax_peek("trailing characters");
    ++i_;
    return complete(rec, given, count);
  }

  // The fields by key, with defaults for those not given; `count` is the number of
  // elements read in the array form.
  json complete(const BodyRecord& rec, Given& given, std::optional<std::size_t> count) const {
    json out = json::object();
    for (std::size_t k = 0; k < rec.fields.size(); ++k) {
      const BodyField& f = rec.fields[k];
      if (given[k]) {
        out[std::string(f.key)] = std::move(*given[k]);
      } else if (!f.required) {
        out[std::string(f.key)] = default_value(f.type);
      } else if (count) {
        // In the array form the length is reported: one string for CreateFileBody gives "invalid
        // length 1, expected struct CreateFileBody with 3 elements".
        const std::size_t n = rec.fields.size();
        data("invalid length " + std::to_string(*count) + ", expected struct " + std::string(rec.name) +
             " with " + std::to_string(n) + (n == 1 ? " element" : " elements"));
      } else {
        data("missing field `" + std::string(f.key) + "`");
      }
    }
    return out;
  }

  std::string_view s_;
  // The next byte to take; it never exceeds the size of the body.
  std::size_t i_ = 0;
  // Levels still allowed, counted down by enter() and back up by leave().
  int depth_ = kNesting;
  std::vector<Segment> path_;
};

}  // namespace

// Only Raised is caught, so other exceptions, such as a failed allocation, pass on to the caller.
ReadRecord read_record(const BodyRecord& record, std::string_view body) {
  try {
    return Reader(body).record(record);
  } catch (Raised& r) {
    return std::move(r.fault);
  }
}

}  // namespace tv::api
