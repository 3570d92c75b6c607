// On Windows the configuration is only the file beside the program: a HOME or XDG_CONFIG_HOME
// in the environment (set by a Unix-like shell) does not lead the program elsewhere.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "session/config.h"
#include "tests/unit/support/test_system.h"

namespace tessaly {
namespace {

namespace fs = std::filesystem;

TEST(ConfigLookupOnWindows, TheHomeFolderIsNotLookedAt) {
  const fs::path root =
      fs::temp_directory_path() / ("tessaly-config-win-" + std::to_string(test::ProcessId()));
  fs::create_directories(root / "xdg" / "tessaly");
  fs::create_directories(root / "home" / ".config" / "tessaly");
  std::ofstream(root / "xdg" / "tessaly" / "tessaly.ini") << "[system]\nsearch_timeout=2\n";
  std::ofstream(root / "home" / ".config" / "tessaly" / "tessaly.ini")
      << "[system]\nsearch_timeout=3\n";
  test::SetEnv("XDG_CONFIG_HOME", (root / "xdg").string());
  test::SetEnv("HOME", (root / "home").string());

  const std::string executable = (root / "tessaly.exe").string();
  const ConfigEnvironment environment = ConfigEnvironment::FromProcess();
  EXPECT_EQ(LoadConfiguration(executable, environment),
            (Configuration{5, 10, "", (root / "tessaly.ini").string()}));

  test::UnsetEnv("XDG_CONFIG_HOME");
  test::UnsetEnv("HOME");
  fs::remove_all(root);
}

}  // namespace
}  // namespace tessaly
