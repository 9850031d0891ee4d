/*
 * Turns version text into three numbers and a list of pre-release identifiers, and orders two such
 * results. parse_version takes the text apart from the back: the build part is cut off first, then
 * the pre-release part, and the three numbers are read from what remains. compare_versions works
 * on the parsed form and leans on a rule set during parsing, that numeric identifiers have no
 * leading zeros.
 */
#include "shell/updater_version.hpp"

#include <algorithm>
#include <charconv>

namespace tv::shell {
namespace {

bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A number without leading zeros.
std::optional<std::uint64_t> parse_number(std::string_view s) {
  if (!all_digits(s) || (s.size() > 1 && s[0] == '0')) return std::nullopt;
  std::uint64_t n = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  // A value above the 64-bit range is all digits too, but from_chars reports it through ec, so it
  // is refused instead of wrapping.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return n;
}

// Dot-separated identifiers of letters, digits and hyphens, none empty.
std::optional<std::vector<std::string>> parse_identifiers(std::string_view s) {
  std::vector<std::string> ids;
  while (true) {
    std::size_t dot = s.find('.');
    std::string_view id = s.substr(0, dot);
    bool ok = !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
      return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
    });
    if (!ok) return std::nullopt;
    ids.emplace_back(id);
    if (dot == std::string_view::npos) return ids;
    // A trailing dot leaves s empty here, and the next round refuses the empty identifier: "a."
    // fails.
    s.remove_prefix(dot + 1);
  }
}

int compare_identifier(const std::string& a, const std::string& b) {
  bool an = all_digits(a), bn = all_digits(b);
  if (an && bn) {
    // Without leading zeros the longer number is the larger one, so "9" ranks below "10" with no
    // conversion; plain text order would reverse them.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : a == b ? 0 : 1;
  }
  if (an != bn) return an ? -1 : 1;  // numeric identifiers rank lower
  return a.compare(b) < 0 ? -1 : a == b ? 0 : 1;
}

}  // namespace

std::optional<Version> parse_version(std::string_view text) {
  if (text.starts_with('v')) text.remove_prefix(1);
  // This has to come before the search for a hyphen, because the build part may hold one:
  // "1.2.3+a-b" has no pre-release. The part is checked and then dropped.
  if (std::size_t plus = text.find('+'); plus != std::string_view::npos) {
    if (!parse_identifiers(text.substr(plus + 1))) return std::nullopt;
    text = text.substr(0, plus);
  }
  Version v;
  // Only the first hyphen separates; later ones belong to an identifier, so "1.0.0-rc-1" yields
  // the single identifier "rc-1".
  if (std::size_t dash = text.find('-'); dash != std::string_view::npos) {
    auto pre = parse_identifiers(text.substr(dash + 1));
    if (!pre) return std::nullopt;
    // Refuses numeric identifiers such as "01", which would break the comparison by length in
    // compare_identifier.
    for (const auto& id : *pre)
      if (all_digits(id) && !parse_number(id)) return std::nullopt;
    v.pre_release = std::move(*pre);
    text = text.substr(0, dash);
  }
  std::uint64_t* parts[] = {&v.major, &v.minor, &v.patch};
  for (int i = 0; i < 3; ++i) {
    std::size_t dot = text.find('.');
    if ((i < 2) == (dot == std::string_view::npos)) return std::nullopt;
    auto n = parse_number(text.substr(0, dot));
    if (!n) return std::nullopt;
    *parts[i] = *n;
    text = i < 2 ? text.substr(dot + 1) : std::string_view();
  }
  return v;
}

int compare_versions(const Version& a, const Version& b) {
  if (a.major != b.major) return a.major < b.major ? -1 : 1;
  if (a.minor != b.minor) return a.minor < b.minor ? -1 : 1;
  if (a.patch != b.patch) return a.patch < b.patch ? -1 : 1;
  if (a.pre_release.empty() || b.pre_release.empty())
    return a.pre_release.empty() == b.pre_release.empty() ? 0 : a.pre_release.empty() ? 1 : -1;
  std::size_t n = std::min(a.pre_release.size(), b.pre_release.size());
  for (std::size_t i = 0; i < n; ++i)
    if (int c = compare_identifier(a.pre_release[i], b.pre_release[i])) return c;
  // The shared identifiers are equal here, so the shorter list ranks lower: "beta" comes before
  // "beta.2".
  if (a.pre_release.size() == b.pre_release.size()) return 0;
  return a.pre_release.size() < b.pre_release.size() ? -1 : 1;
}

}  // namespace tv::shell
