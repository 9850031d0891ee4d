// The host parser of the URL Standard: IPv6 and IPv4 literals, domains (via UTS #46) and
// the opaque hosts of non-special schemes.
#include <algorithm>
#include <climits>
#include <optional>
#include <vector>

#include <unicode/uidna.h>

#include "webfetch/url.hpp"
#include "webfetch/url_encoding.hpp"
#include "webfetch/utf8.hpp"

namespace tv::webfetch {
namespace {

constexpr const char* kInvalidIpv6 = "invalid IPv6 address";
constexpr const char* kInvalidIpv4 = "invalid IPv4 address";
constexpr const char* kInvalidDomainChar = "invalid domain character";
constexpr const char* kInvalidIdna = "invalid international domain name";

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int hex_value(char c) { return is_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }

bool forbidden_host_char(unsigned char c) {
  switch (c) {
    case 0x00: case '\t': case '\n': case '\r': case ' ': case '#': case '/': case ':': case '<':
    case '>': case '?': case '@': case '[': case '\\': case ']': case '^': case '|':
      return true;
    default:
      return false;
  }
}

bool forbidden_domain_char(unsigned char c) {
  return forbidden_host_char(c) || c <= 0x1F || c == '%' || c == 0x7F;
}

Result<IpAddress> parse_ipv6(std::string_view in) {
  std::array<std::uint16_t, 8> address{};
  int piece = 0;
  std::optional<int> compress;
  std::size_t p = 0;
  const auto end = in.size();
  if (end > 0 && in[0] == ':') {
    if (end < 2 || in[1] != ':') return fail(kInvalidIpv6);
    p += 2;
    compress = ++piece;
  }
  while (p < end) {
    if (piece == 8) return fail(kInvalidIpv6);
    if (in[p] == ':') {
      if (compress) return fail(kInvalidIpv6);
      ++p;
      compress = ++piece;
      continue;
    }
    unsigned value = 0;
    int length = 0;
    while (length < 4 && p < end && is_hex(in[p])) {
      value = value * 16 + hex_value(in[p]);
      ++p, ++length;
    }
    if (p < end && in[p] == '.') {
      if (length == 0) return fail(kInvalidIpv6);
      p -= length;
      if (piece > 6) return fail(kInvalidIpv6);
      int numbers_seen = 0;
      while (p < end) {
        std::optional<unsigned> v4_piece;
        if (numbers_seen > 0) {
          if (in[p] == '.' && numbers_seen < 4)
            ++p;
          else
            return fail(kInvalidIpv6);
        }
        if (p >= end || !is_digit(in[p])) return fail(kInvalidIpv6);
        while (p < end && is_digit(in[p])) {
          const unsigned number = in[p] - '0';
          if (!v4_piece)
            v4_piece = number;
          else if (*v4_piece == 0)
            return fail(kInvalidIpv6);
          else
            v4_piece = *v4_piece * 10 + number;
          if (*v4_piece > 255) return fail(kInvalidIpv6);
          ++p;
        }
        address[piece] = static_cast<std::uint16_t>(address[piece] * 0x100 + *v4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece;
      }
      if (numbers_seen != 4) return fail(kInvalidIpv6);
      break;
    }
    if (p < end && in[p] == ':') {
      ++p;
      if (p >= end) return fail(kInvalidIpv6);
    } else if (p < end) {
      return fail(kInvalidIpv6);
    }
    address[piece++] = static_cast<std::uint16_t>(value);
  }
  if (compress) {
    int swaps = piece - *compress;
    piece = 7;
    while (piece != 0 && swaps > 0) {
      std::swap(address[piece], address[*compress + swaps - 1]);
      --piece, --swaps;
    }
  } else if (piece != 8) {
    return fail(kInvalidIpv6);
  }
  return IpAddress::v6(address);
}

std::vector<std::string_view> split_dots(std::string_view s) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const auto dot = s.find('.', start);
    parts.push_back(s.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

// One part of an IPv4 address: decimal, "0x" hexadecimal or "0" octal. Values past 2^32
// saturate, which is enough to refuse them.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view in) {
  if (in.empty()) return std::nullopt;
  unsigned radix = 10;
  if (in.size() >= 2 && in[0] == '0' && (in[1] == 'x' || in[1] == 'X')) {
    in.remove_prefix(2);
    radix = 16;
  } else if (in.size() >= 2 && in[0] == '0') {
    in.remove_prefix(1);
    radix = 8;
  }
  std::uint64_t value = 0;
  for (char c : in) {
    unsigned digit;
    if (radix == 16 && is_hex(c))
      digit = hex_value(c);
    else if (is_digit(c) && static_cast<unsigned>(c - '0') < radix)
      digit = c - '0';
    else
      return std::nullopt;
    value = std::min<std::uint64_t>(value * radix + digit, std::uint64_t{1} << 40);
  }
  return value;
}

bool ends_in_number(std::string_view s) {
  auto parts = split_dots(s);
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  const auto last = parts.back();
  if (!last.empty() && std::all_of(last.begin(), last.end(), is_digit)) return true;
  return parse_ipv4_number(last).has_value();
}

Result<IpAddress> parse_ipv4(std::string_view s) {
  auto parts = split_dots(s);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return fail(kInvalidIpv4);
  std::vector<std::uint64_t> numbers;
  for (auto part : parts) {
    auto n = parse_ipv4_number(part);
    if (!n) return fail(kInvalidIpv4);
    numbers.push_back(*n);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
    if (numbers[i] > 255) return fail(kInvalidIpv4);
  if (numbers.back() >= std::uint64_t{1} << (8 * (5 - numbers.size()))) return fail(kInvalidIpv4);
  std::uint64_t value = numbers.back();
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) value += numbers[i] << (8 * (3 - i));
  return IpAddress::v4(static_cast<std::uint32_t>(value));
}

const UIDNA* uts46() {
  static const UIDNA* idna = [] {
    UErrorCode err = U_ZERO_ERROR;
    return uidna_openUTS46(UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII |
                               UIDNA_NONTRANSITIONAL_TO_UNICODE,
                           &err);
  }();
  return idna;
}

// Domain to ASCII, not strict: no hyphen rules and no DNS length limits.
Result<std::string> domain_to_ascii(const std::string& domain) {
  const bool ascii = std::all_of(domain.begin(), domain.end(), [](char c) { return (c & 0x80) == 0; });
  bool punycode = false;
  for (auto label : split_dots(domain))
    punycode = punycode || (label.size() >= 4 && (label[0] | 0x20) == 'x' && (label[1] | 0x20) == 'n' &&
                            label[2] == '-' && label[3] == '-');
  std::string out;
  if (ascii && !punycode) {
    out = domain;
    std::transform(out.begin(), out.end(), out.begin(), [](char c) {
      return c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c;
    });
  } else {
    const UIDNA* idna = uts46();
    if (!idna || domain.size() > INT_MAX / 4) return fail(kInvalidIdna);
    out.resize(domain.size() * 4 + 64);
    UErrorCode err = U_ZERO_ERROR;
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    auto convert = [&] {
      return uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<int32_t>(domain.size()), out.data(),
                                    static_cast<int32_t>(out.size()), &info, &err);
    };
    int32_t length = convert();
    if (err == U_BUFFER_OVERFLOW_ERROR) {  // mappings can expand a name many times over
      out.resize(static_cast<std::size_t>(length));
      err = U_ZERO_ERROR;
      info = UIDNA_INFO_INITIALIZER;
      length = convert();
    }
    constexpr uint32_t kIgnored = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG |
                                  UIDNA_ERROR_DOMAIN_NAME_TOO_LONG | UIDNA_ERROR_LEADING_HYPHEN |
                                  UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;
    if (U_FAILURE(err) || (info.errors & ~kIgnored) != 0) return fail(kInvalidIdna);
    out.resize(static_cast<std::size_t>(length));
  }
  if (out.empty()) return fail(kInvalidIdna);
  return out;
}

}  // namespace

std::string Host::serialize() const {
  switch (kind) {
    case Kind::Ipv4:
      return address.to_string();
    case Kind::Ipv6:
      return "[" + address.to_string() + "]";
    default:
      return text;
  }
}

Result<Host> parse_host(std::string_view input, bool opaque) {
  if (!input.empty() && input.front() == '[') {
    if (input.size() < 2 || input.back() != ']') return fail(kInvalidIpv6);
    auto address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) return fail(address.error());
    return Host{Host::Kind::Ipv6, {}, *address};
  }
  if (opaque) {
    for (char c : input)
      if (forbidden_host_char(static_cast<unsigned char>(c))) return fail(kInvalidDomainChar);
    Host host{Host::Kind::Opaque, {}, {}};
    percent_encode(host.text, input, EncodeSet::C0Control);
    return host;
  }
  auto ascii = domain_to_ascii(utf8_lossy(percent_decode(input)));
  if (!ascii) return fail(ascii.error());
  for (char c : *ascii)
    if (forbidden_domain_char(static_cast<unsigned char>(c))) return fail(kInvalidDomainChar);
  if (ends_in_number(*ascii)) {
    auto address = parse_ipv4(*ascii);
    if (!address) return fail(address.error());
    return Host{Host::Kind::Ipv4, {}, *address};
  }
  return Host{Host::Kind::Domain, std::move(*ascii), {}};
}

}  // namespace tv::webfetch
