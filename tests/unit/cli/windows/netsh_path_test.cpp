#include <stdlib.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/module_path.h"
#include "tools/cli/system.h"

namespace tessaly::cli {
namespace {

namespace fs = std::filesystem;

// A netsh.exe in the current folder is what cmd.exe would start first; the system folder's is
// the one meant.
TEST(CliFirewallTools, NetshComesFromTheSystemFolderNotTheCurrentOne) {
  const fs::path dir = fs::path(::testing::TempDir()) / "cli_netsh";
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  fs::create_directories(dir);
  const fs::path tool_double = fs::path(*RunningModulePath()).parent_path().parent_path() /
                               "platform" / fs::path(TOOL_DOUBLE).filename();
  fs::copy_file(tool_double, dir / "netsh.exe");
  const fs::path mark = dir / "ran";
  ASSERT_EQ(::_putenv_s("TOOL_DOUBLE_MARK", mark.string().c_str()), 0);
  const fs::path saved = fs::current_path();
  fs::current_path(dir);
  const FirewallReading reading = TheCliSystem().ReadFirewall();
  fs::current_path(saved);
  ::_putenv_s("TOOL_DOUBLE_MARK", "");

  EXPECT_FALSE(fs::exists(mark));
  EXPECT_TRUE(reading.tool == "netsh" || !reading.problem.empty());
  // Wine may hold the folder a moment longer.
  fs::remove_all(dir, ignored);
}

}  // namespace
}  // namespace tessaly::cli
