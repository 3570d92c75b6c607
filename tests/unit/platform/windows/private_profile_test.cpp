// The system's profile reader and the program's own one agree on configuration files.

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

TEST_F(PrivateProfileTest, AgreesWithTheProgramsOwnReader) {
  struct Case {
    const char* text;
    const char* key;
    int expected;
  };
  const Case cases[] = {
      {"[system]\r\nsearch_timeout=10\r\nsave_timeout=20\r\n", "search_timeout", 10},
      {"[system]\r\nsearch_timeout=10\r\nsave_timeout=20\r\n", "save_timeout", 20},
      {"[system]\nsave_timeout=3\n", "search_timeout", 5},  // key missing
      {"[System]\nSAVE_TIMEOUT=3\n", "save_timeout", 3},    // letter case of names
      {"[other]\nsave_timeout=3\n", "save_timeout", 5},     // section missing
      {"[system]\n  save_timeout = 7\n", "save_timeout", 7},
      {"[system]\nsave_timeout=7s\n", "save_timeout", 7},  // the leading digits
      {"[system]\nsave_timeout=12\n[system]\nsave_timeout=13\n", "save_timeout", 12},
  };
  for (const Case& c : cases) {
    Write(c.text);
    EXPECT_EQ(ReadPrivateProfileInt(path_.string(), "system", c.key, 5), c.expected)
        << c.text << c.key;
    EXPECT_EQ(Profile::Load(path_.string()).ReadInt("system", c.key, 5), c.expected)
        << c.text << c.key;
  }
}

TEST_F(PrivateProfileTest, TheProgramsReadingKeepsTheDefaultForAValueWithoutDigits) {
  Write("[system]\nsave_timeout=soon\nsearch_timeout=7s\nadapter= {4D36E972} \n");
  EXPECT_EQ(ReadPrivateProfileInt(path_.string(), "system", "save_timeout", 10), 0);
  EXPECT_EQ(ReadSystemProfileInt(path_.string(), "system", "save_timeout", 10), 10);
  EXPECT_EQ(ReadSystemProfileInt(path_.string(), "system", "search_timeout", 5), 7);
  EXPECT_EQ(ReadSystemProfileString(path_.string(), "system", "adapter"), "{4D36E972}");
  EXPECT_EQ(ReadSystemProfileString(path_.string(), "system", "missing"), std::nullopt);
}

TEST_F(PrivateProfileTest, MissingFileGivesTheDefault) {
  EXPECT_EQ(ReadPrivateProfileInt(path_.string(), "system", "save_timeout", 10), 10);
}

}  // namespace
}  // namespace tessaly
