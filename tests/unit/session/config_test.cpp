/*
 * Tests how the configuration file is found and read. A file named after the executable, beside
 * it, comes first, then one in the user's configuration folder. Values come from the [system]
 * section and fall back to 5, 10 and no adapter. A scratch folder for each test process holds real
 * files, so both places can be tried.
 */
#include "session/config.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace tessaly {
namespace {

namespace fs = std::filesystem;

// A trailing ".exe" in any case is replaced by ".ini"; any other name, extension included, gets
// ".ini" appended.
TEST(ConfigPath, BesideTheExecutable) {
  const std::pair<const char*, const char*> cases[] = {
      {"/opt/tessaly/bin/tessaly", "/opt/tessaly/bin/tessaly.ini"},
      {"/opt/cam/tool.exe", "/opt/cam/tool.ini"},
      {"/opt/cam/TOOL.EXE", "/opt/cam/TOOL.ini"},
      {"/opt/cam/tool.ExE", "/opt/cam/tool.ini"},
      {"/opt/cam/tool.bin", "/opt/cam/tool.bin.ini"},
      {"/opt/cam/exe", "/opt/cam/exe.ini"},
      {"/opt/cam/.exe", "/opt/cam/.ini"},
  };
  for (const auto& [executable, expected] : cases) {
    EXPECT_EQ(ConfigFileBesideExecutable(executable), expected) << executable;
  }
  // A program that reads another's file (the command line reads the window's) names it.
  const std::pair<const char*, const char*> named[] = {
      {"/opt/tessaly/bin/tessaly-cli", "/opt/tessaly/bin/tessaly.ini"},
      {"C:\\Tools\\Tessaly\\tessaly-cli.exe", "C:\\Tools\\Tessaly\\tessaly.ini"},
      {"C:/Tools/tessaly-cli.EXE", "C:/Tools/tessaly.ini"},
      {"tessaly-cli", "tessaly.ini"},
  };
  // When a name is given, the file name is replaced by that name plus ".ini" and the folder stays,
  // with either kind of separator.
  for (const auto& [executable, expected] : named) {
    EXPECT_EQ(ConfigFileBesideExecutable(executable, kWindowConfigName), expected) << executable;
  }
}

// The XDG folder is used only when it is absolute. Otherwise the home folder's .config is used,
// and when neither is known the result is empty.
TEST(ConfigPath, UserFolder) {
  // Absolute on the platform running the test ("/xdg", or "C:\xdg" on Windows).
  const fs::path root = fs::current_path().root_path();
  const std::string xdg = (root / "xdg").string();
  const std::string home = (root / "home" / "u").string();
  const std::string in_home =
      (root / "home" / "u" / ".config" / "tessaly" / "tessaly.ini").string();
  EXPECT_EQ(UserConfigFile({xdg, home}), (root / "xdg" / "tessaly" / "tessaly.ini").string());
  EXPECT_EQ(UserConfigFile({std::nullopt, home}), in_home);
  EXPECT_EQ(UserConfigFile({"", home}), in_home);
  EXPECT_EQ(UserConfigFile({"relative/dir", home}), in_home);
  EXPECT_EQ(UserConfigFile({std::nullopt, std::nullopt}), "");
}

// A scratch folder with an executable's place and a user configuration folder.
class ConfigurationTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps parallel test processes out of each other's folders; TearDown removes
    // the whole tree.
    root_ = fs::temp_directory_path() / ("tessaly-config-" + std::to_string(getpid()));
    fs::create_directories(root_ / "bin");
    fs::create_directories(root_ / "xdg" / "tessaly");
    executable_ = (root_ / "bin" / "tessaly").string();
    environment_ = {(root_ / "xdg").string(), (root_ / "home").string()};
  }
  void TearDown() override { fs::remove_all(root_); }

  // Binary mode keeps "\r\n" exactly as written, so the loader sees Windows line ends as they are
  // in the file.
  static void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  std::string Beside() const { return executable_ + ".ini"; }
  std::string User() const { return (root_ / "xdg" / "tessaly" / "tessaly.ini").string(); }

  fs::path root_;
  std::string executable_;
  ConfigEnvironment environment_;
};

// The loaded configuration names the file it came from in its path.
TEST_F(ConfigurationTest, ReadsTheFileBesideTheExecutableFirst) {
  Write(User(), "[system]\nsearch_timeout=2\n");
  EXPECT_EQ(LoadConfiguration(executable_, environment_), (Configuration{2, 10, "", User()}));
  Write(Beside(), "[system]\nsearch_timeout=1\n");
  EXPECT_EQ(LoadConfiguration(executable_, environment_), (Configuration{1, 10, "", Beside()}));
  // Without the executable's path only the user's file is left.
  EXPECT_EQ(LoadConfiguration(std::nullopt, environment_), (Configuration{2, 10, "", User()}));
  // A folder of that name is not a configuration file.
  fs::remove(Beside());
  // Even a folder named like the beside file is passed over, and the user's file is read instead.
  fs::create_directories(Beside());
  EXPECT_EQ(LoadConfiguration(executable_, environment_).path, User());
}

TEST_F(ConfigurationTest, DefaultsWithoutAnyFile) {
  // With no file at all, path still names the user's file, and it is empty only when neither place
  // is known.
  EXPECT_EQ(LoadConfiguration(executable_, environment_), (Configuration{5, 10, "", User()}));
  EXPECT_EQ(LoadConfiguration(std::nullopt, ConfigEnvironment{}), (Configuration{5, 10, "", ""}));
}

TEST_F(ConfigurationTest, ReadsValuesByTheRules) {
  struct Case {
    const char* text;
    int search_timeout;
    int save_timeout;
    const char* adapter;
  };
  // Section and key names match in any case, and keys outside [system] are ignored. A value loses
  // its surrounding spaces and quotes before it is used.
  const Case cases[] = {
      {"", 5, 10, ""},
      {"[system]\nsearch_timeout=10\nsave_timeout=20\n", 10, 20, ""},
      {"[system]\nsave_timeout=3\n", 5, 3, ""},
      {"[SYSTEM]\nSEARCH_TIMEOUT=8\nSave_Timeout=9\nADAPTER=eth1\n", 8, 9, "eth1"},
      {"[network]\nsearch_timeout=8\n", 5, 10, ""},
      {"[system]\nadapter = \"enp3s0\" \n", 5, 10, "enp3s0"},
  };
  for (const Case& c : cases) {
    Write(Beside(), c.text);
    EXPECT_EQ(LoadConfiguration(executable_, environment_),
              (Configuration{c.search_timeout, c.save_timeout, c.adapter, Beside()}))
        << c.text;
  }
}

// One reading of a time-out for every build: the Windows build reads the file through the
// system's profile service, which must not bring its own reading of numbers.
TEST_F(ConfigurationTest, ReadsATimeOutAlikeOnEveryBuild) {
  struct Case {
    const char* value;
    int expected;  // default 5
  };
  // A value is read as optional leading blanks, an optional sign, and decimal digits up to the
  // first other character; without digits the default of 5 stays. Negatives become 0 and anything
  // above 3600 becomes kMaxTimeout, even past 32 bits, so "4294967296" does not wrap to 0.
  const Case cases[] = {
      {"7", 7},
      {"+3", 3},
      {"0", 0},
      {"007", 7},
      {"  7 s", 7},
      {"\t12", 12},
      {"7seconds", 7},
      {"2.5", 2},
      {"1e3", 1},
      {"0x10", 0},
      {"-5", 0},
      {"-0", 0},
      {"3600", 3600},
      {"3601", kMaxTimeout},
      {"4294967296", kMaxTimeout},
      {"4294967301", kMaxTimeout},
      {"99999999999999999999", kMaxTimeout},
      {"-4294967296", 0},
      {"\"9\"", 9},
      {"abc", 5},
      {"x10", 5},
      {"- 3", 5},
      {"+", 5},
      {"", 5},
  };
  for (const Case& c : cases) {
    // The file uses "\r\n" line ends, and the value is read up to them exactly as it would be with
    // "\n".
    Write(Beside(), std::string("[system]\r\nsearch_timeout=") + c.value + "\r\n");
    EXPECT_EQ(LoadConfiguration(executable_, environment_).search_timeout, c.expected)
        << '"' << c.value << '"';
  }
}

// Turning off user_folder makes UserConfigFile empty, so the user's file is never read, and path
// names the beside file even while that file is missing.
TEST_F(ConfigurationTest, WithoutAUserFolderOnlyTheFileBesideTheExecutableCounts) {
  ConfigEnvironment environment = environment_;
  environment.user_folder = false;
  Write(User(), "[system]\nsearch_timeout=2\n");
  EXPECT_EQ(UserConfigFile(environment), "");
  EXPECT_EQ(LoadConfiguration(executable_, environment), (Configuration{5, 10, "", Beside()}));
  Write(Beside(), "[system]\nsearch_timeout=1\n");
  EXPECT_EQ(LoadConfiguration(executable_, environment), (Configuration{1, 10, "", Beside()}));
  EXPECT_EQ(LoadConfiguration(std::nullopt, environment), (Configuration{5, 10, "", ""}));
}

}  // namespace
}  // namespace tessaly
