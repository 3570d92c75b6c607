// The system's profile reader and the program's own one find the same texts.

#include "platform/windows/private_profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/profile.h"
#include "tests/unit/support/test_system.h"

namespace tessaly {
namespace {

namespace fs = std::filesystem;

class PrivateProfileTest : public testing::Test {
 protected:
  void SetUp() override {
    path_ = fs::temp_directory_path() /
            ("tessaly-private-profile-" + std::to_string(test::ProcessId()) + ".ini");
  }
  void TearDown() override { fs::remove(path_); }

  void Write(const std::string& text) {
    std::ofstream file(path_, std::ios::binary);
    file << text;
  }

  fs::path path_;
};

// The Windows build finds a key's text with the system's reader and the Linux build with its
// own: both must find the same text.
TEST_F(PrivateProfileTest, FindsTheSameTextAsTheProgramsOwnReader) {
  struct Case {
    const char* text;
    const char* key;
    const char* expected;
  };
  const Case cases[] = {
      {"[system]\r\nsearch_timeout=10\r\nsave_timeout=20\r\n", "save_timeout", "20"},
      {"[system]\nsave_timeout=3\n", "search_timeout", ""},  // key missing
      {"[System]\nSAVE_TIMEOUT=3\n", "save_timeout", "3"},   // letter case of names
      {"[other]\nsave_timeout=3\n", "save_timeout", ""},     // section missing
      {"[system]\n  save_timeout = 7 s \n", "save_timeout", "7 s"},
      {"[system]\nsave_timeout=\t0x10\n", "save_timeout", "0x10"},
      {"[system]\nsave_timeout=\"12\"\n", "save_timeout", "12"},
      {"[system]\nsave_timeout=12\n[system]\nsave_timeout=13\n", "save_timeout", "12"},
      {"[system]\nadapter= {4D36E972} \n", "adapter", "{4D36E972}"},
  };
  for (const Case& c : cases) {
    Write(c.text);
    EXPECT_EQ(ReadPrivateProfileString(path_.string(), "system", c.key), c.expected)
        << c.text << c.key;
    EXPECT_EQ(Profile::Load(path_.string()).ReadString("system", c.key).value_or(""), c.expected)
        << c.text << c.key;
  }
}

TEST_F(PrivateProfileTest, MissingFileGivesNothing) {
  EXPECT_EQ(ReadPrivateProfileString(path_.string(), "system", "save_timeout"), "");
  EXPECT_EQ(ReadSystemProfileString(path_.string(), "system", "save_timeout"), std::nullopt);
  EXPECT_EQ(ReadSystemProfileInt(path_.string(), "system", "save_timeout", 10), 10);
}

}  // namespace
}  // namespace tessaly
