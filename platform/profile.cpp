/*
 * Parses INI text line by line into sections of key/value entries and answers lookups from them.
 * Load reads at most kMaxFileSize bytes and hands them to Parse; ReadString finds the first
 * section, then the first key, of a matching name ignoring ASCII case; ReadInt and
 * ReadSystemProfileInt pass the found text to ParseLeadingInteger, so both read integers the same
 * way.
 */
#include "platform/profile.h"

#include <algorithm>
#include <climits>
#include <fstream>

namespace tessaly {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Only spaces and tabs are trimmed from the front; at the back a '\r' goes too, so lines ending in
// CRLF lose it.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return LowerAscii(x) == LowerAscii(y);
         });
}

}  // namespace

Profile Profile::Parse(std::string_view text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  // A leading byte order mark is skipped so that a first line such as "[Net]" still starts with
  // '['.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());

  Profile profile;
  Section* current = nullptr;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = Trim(text.substr(0, end));
    // A last line without '\n' leaves text empty and ends the loop.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);

    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      // A '[' line without ']' is skipped and current keeps the previous section, so the keys that
      // follow land there.
      if (close == std::string_view::npos) continue;
      // "[ Net ]" gives "Net"; "[]" gives a section with an empty name.
      const std::string_view name = Trim(line.substr(1, close - 1));
      profile.sections_.push_back(Section{std::string(name), {}});
      // current is taken again after each push_back because vector growth may move the sections. A
      // repeated section name adds a second Section that ReadString never reaches.
      current = &profile.sections_.back();
      continue;
    }
    const std::size_t equals = line.find('=');
    if (current == nullptr || equals == std::string_view::npos) continue;
    const std::string_view key = Trim(line.substr(0, equals));
    std::string_view value = Trim(line.substr(equals + 1));
    // "\"a b\"" becomes a b; a lone '"' is left as it is.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    // A line such as "=x" has an empty key and is dropped.
    if (!key.empty()) current->entries.push_back(Entry{std::string(key), std::string(value)});
  }
  return profile;
}

Profile Profile::Load(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return {};
  std::string text(kMaxFileSize, '\0');
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  // gcount is the number of bytes actually read, so the string shrinks to the file's length or
  // stays at kMaxFileSize for a larger file.
  text.resize(static_cast<std::size_t>(file.gcount()));
  return Parse(text);
}

std::optional<std::string> Profile::ReadString(std::string_view section,
                                               std::string_view key) const {
  const auto found = std::find_if(sections_.begin(), sections_.end(), [&](const Section& s) {
    return EqualsIgnoringCase(s.name, section);
  });
  if (found == sections_.end()) return std::nullopt;
  for (const Entry& entry : found->entries) {
    if (EqualsIgnoringCase(entry.key, key)) return entry.value;
  }
  return std::nullopt;
}

int Profile::ReadInt(std::string_view section, std::string_view key, int default_value) const {
  const auto value = ReadString(section, key);
  if (!value) return default_value;
  // An empty value reaches ParseLeadingInteger, which finds no digit, so it also gives
  // default_value.
  return ParseLeadingInteger(*value).value_or(default_value);
}

int ReadSystemProfileInt(const std::string& path, std::string_view section, std::string_view key,
                         int default_value) {
  // Goes through the platform's own string reader, so an empty value is already missing here.
  const auto text = ReadSystemProfileString(path, section, key);
  if (!text) return default_value;
  return ParseLeadingInteger(*text).value_or(default_value);
}

std::optional<int> ParseLeadingInteger(std::string_view text) {
  // Any white space a profile reader might leave in front (Windows' trims more than ours does).
  constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
  while (!text.empty() && kWhiteSpace.find(text.front()) != std::string_view::npos) {
    text.remove_prefix(1);
  }
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // "+", "-" or " -x" give nothing.
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;

  // Accumulate towards the sign's end of the range and stop there, so no digit count overflows.
  const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
  long long magnitude = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') break;
    // Clamping after each digit keeps magnitude at or below limit, so magnitude * 10 + 9 never
    // overflows long long: "99999999999" gives 2147483647.
    magnitude = std::min(magnitude * 10 + (c - '0'), limit);
  }
  // For "-2147483648" magnitude equals limit, 2147483648, and its negation is exactly INT_MIN.
  return static_cast<int>(negative ? -magnitude : magnitude);
}

}  // namespace tessaly
