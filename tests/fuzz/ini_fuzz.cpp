// The configuration file's reader: any file text, a value written into the first section read
// back as written, and the integer reading of values.

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/profile.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using tessaly::Profile;

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// What a value line's text is read as: blanks trimmed on both sides (and a CR before the line
// break), then one pair of enclosing double quotes removed.
std::string ExpectedValue(std::string_view line) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) {
    line.remove_suffix(1);
  }
  if (line.size() >= 2 && line.front() == '"' && line.back() == '"') {
    line = line.substr(1, line.size() - 2);
  }
  return std::string(line);
}

// The leading integer by strtoll, held to int: after any white space strtoll skips too (the C
// locale's six), and only when a digit follows the sign.
std::optional<int> ExpectedInteger(std::string_view text) {
  while (!text.empty() &&
         std::string_view(" \t\n\v\f\r").find(text.front()) != std::string_view::npos) {
    text.remove_prefix(1);
  }
  std::size_t digit = (!text.empty() && (text.front() == '+' || text.front() == '-')) ? 1 : 0;
  if (digit >= text.size() || text[digit] < '0' || text[digit] > '9') return std::nullopt;
  errno = 0;
  const long long value = std::strtoll(std::string(text).c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

void CheckLookups(const Profile& profile, std::string_view section, std::string_view key) {
  const auto value = profile.ReadString(section, key);
  FUZZ_CHECK(profile.ReadString(Upper(section), Upper(key)) == value, std::string(key));
  const int read = profile.ReadInt(section, key, -7);
  FUZZ_CHECK(read == (value ? tessaly::ParseLeadingInteger(*value).value_or(-7) : -7),
             std::to_string(read));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  // Any text: lookups ignore case and the integer reading agrees with the string reading.
  const Profile any = Profile::Parse(text);
  CheckLookups(any, "system", "search_timeout");
  CheckLookups(any, "system", "save_timeout");

  // The first line of the input as the value of the first key of the first section: whatever
  // follows cannot change what is read.
  const std::size_t end = text.find('\n');
  const std::string_view line = text.substr(0, end);
  const std::string_view rest = end == std::string_view::npos ? "" : text.substr(end + 1);
  const Profile profile =
      Profile::Parse("[system]\nsearch_timeout=" + std::string(line) + "\n" + std::string(rest));
  const auto value = profile.ReadString("System", "SEARCH_TIMEOUT");
  FUZZ_CHECK(value == ExpectedValue(line), tessaly::fuzz::Escaped(line));
  const auto integer = tessaly::ParseLeadingInteger(*value);
  FUZZ_CHECK(integer == ExpectedInteger(*value), tessaly::fuzz::Escaped(*value));
  FUZZ_CHECK(profile.ReadInt("system", "search_timeout", 5) == integer.value_or(5), "");
  return 0;
}
