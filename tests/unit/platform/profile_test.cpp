/*
 * Checks the program's INI-style Profile reader. Parse works on in-memory text, and Load reads a
 * file whose absence or unreadability gives an empty profile. ReadString matches section and key
 * names without regard to letter case. It trims values and strips surrounding quotes, and only the
 * first section and first key of a given name count. ReadInt takes the leading signed digits,
 * clamps overflow and falls back to the given default.
 */
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tests/unit/support/test_system.h"

namespace tessaly {
namespace {

// Mixes line endings, padded and differently cased section headers and keys, and lines with no
// equals sign. It also repeats a section and a key, so each lookup rule is exercised by one case
// below.
constexpr std::string_view kSample =
    "\xEF\xBB\xBF; written by hand\r\n"
    "[other]\r\n"
    "search_timeout=99\r\n"
    "  [ System ]  \r\n"
    "Search_Timeout = 7 \r\n"
    "save_timeout=\t12\r\n"
    "adapter = \"eth 1\"\r\n"
    "no equals sign here\r\n"
    "empty=\r\n"
    "search_timeout=8\r\n"
    "[system]\r\n"
    "late_key=1\r\n";

struct LookupCase {
  std::string section;
  std::string key;
  std::optional<std::string> value;
};

// For example, search_timeout in [system] is 7 from the first occurrence, and the later 8 is
// ignored. late_key sits in the second [system] section, so it is never seen.
TEST(Profile, FindsKeysByTheRules) {
  const Profile profile = Profile::Parse(kSample);
  const LookupCase cases[] = {
      {"system", "search_timeout", "7"},  // case-insensitive both ways; first key of a name wins
      {"SYSTEM", "SAVE_TIMEOUT", "12"},
      {"system", "adapter", "eth 1"},     // trimmed, quotes removed
      {"system", "empty", ""},
      {"other", "search_timeout", "99"},  // the same key in another section is another value
      {"system", "late_key", std::nullopt},  // only the first section of a name is read
      {"system", "no equals sign here", std::nullopt},
      {"missing", "search_timeout", std::nullopt},
      {"system", "missing", std::nullopt},
  };
  for (const LookupCase& c : cases) {
    EXPECT_EQ(profile.ReadString(c.section, c.key), c.value) << c.section << "/" << c.key;
  }
}

TEST(Profile, IgnoresKeysOutsideSectionsAndBrokenSectionLines) {
  // A key before any header belongs to no section. An unclosed header opens none, so its key is
  // dropped too.
  const Profile profile = Profile::Parse("key=1\n[broken\nkey=2\n[ok]\nkey=3");
  EXPECT_EQ(profile.ReadString("", "key"), std::nullopt);
  EXPECT_EQ(profile.ReadString("broken", "key"), std::nullopt);
  EXPECT_EQ(profile.ReadString("ok", "key"), "3");  // last line without a line break
}

struct IntCase {
  std::string value;
  int expected;
};

// Digits are read after an optional sign until the first non-digit. "12abc" gives 12, and "0x10"
// stops at the x after 0, giving 0. A sign not directly followed by a digit gives the default.
// Values beyond int clamp to INT_MAX or INT_MIN.
TEST(Profile, ReadsIntegersByTheirLeadingDigits) {
  const IntCase cases[] = {
      {"5", 5},         {"+5", 5},           {"-3", -3},       {"0012", 12},
      {"7 seconds", 7}, {"12abc", 12},       {"1.5", 1},       {"abc", 42},  // no number: default
      {"", 42},         {"-", 42},           {"- 3", 42},      {"0x10", 0},
      {"99999999999999999999", INT_MAX},     {"-99999999999999999999", INT_MIN},
      {"2147483647", INT_MAX},               {"-2147483648", INT_MIN},
  };
  for (const IntCase& c : cases) {
    const Profile profile = Profile::Parse("[s]\nk=" + c.value + "\n");
    EXPECT_EQ(profile.ReadInt("s", "k", 42), c.expected) << '"' << c.value << '"';
  }
  // A missing key also gives the default.
  EXPECT_EQ(Profile::Parse("[s]\n").ReadInt("s", "k", 42), 42);
}

TEST(Profile, LoadsFilesAndTreatsAMissingOneAsEmpty) {
  // The process id keeps parallel runs from sharing one file.
  const auto path = std::filesystem::temp_directory_path() / ("tessaly-profile-" + std::to_string(test::ProcessId()) + ".ini");
  {
    std::ofstream file(path);
    file << "[system]\nsave_timeout=3\n";
  }
  EXPECT_EQ(Profile::Load(path.string()).ReadInt("system", "save_timeout", 10), 3);
  std::filesystem::remove(path);
  // Once the file is removed, Load succeeds with an empty profile and the default comes back.
  EXPECT_EQ(Profile::Load(path.string()).ReadInt("system", "save_timeout", 10), 10);
  EXPECT_EQ(Profile::Load("/").ReadInt("system", "save_timeout", 10), 10);  // a folder reads as empty
}

}  // namespace
}  // namespace tessaly
