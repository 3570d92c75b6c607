/*
 * Checks RunSystemTool using a helper program built beside this test. It passes arguments directly
 * with no shell, reports the exit status, stops a tool that runs past its time limit, and gives
 * kNotStarted for a missing path or a bare name. ToolRun's printed form is checked to say that a
 * tool could not be started.
 */
#include "platform/system_tool.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/module_path.h"

namespace tessaly {
namespace {

using std::chrono::milliseconds;

// Built beside this test, so found the same way on every system (under Wine too).
const std::filesystem::path kDouble =
    std::filesystem::path(*RunningModulePath()).parent_path() /
    std::filesystem::path(TOOL_DOUBLE).filename();

// Each argument carries something a shell would change: spaces, a command substitution, a glob,
// quotes, backslashes, an empty string and a percent variable. The output must show each one
// unchanged on its own line.
TEST(SystemTool, ArgumentsReachTheToolAsGivenWithoutAShell) {
  const std::vector<std::string> arguments = {
      "plain", "two words", "$(touch x); *", "quote \" inside", "back\\slash\\", "", "%PATH%"};
  const ToolRun run = RunSystemTool(kDouble, arguments, milliseconds(20'000));
  ASSERT_EQ(run.result, ToolRun::Result::kExited) << run;
  EXPECT_TRUE(run.Succeeded());
  std::string expected;
  for (const std::string& argument : arguments) expected += argument + "\n";
  std::string output = run.output;
  // Carriage returns are removed because text-mode output on Windows ends lines with them.
  std::erase(output, '\r');
  EXPECT_EQ(output, expected);
}

TEST(SystemTool, ReportsTheStatusATimeOutAndAMissingTool) {
  const ToolRun failed = RunSystemTool(kDouble, {"status=3"}, milliseconds(20'000));
  EXPECT_EQ(failed.result, ToolRun::Result::kExited) << failed;
  EXPECT_EQ(failed.exit_code, 3);
  EXPECT_FALSE(failed.Succeeded());

  const auto start = std::chrono::steady_clock::now();
  // The helper asks to sleep 30 seconds against a 300 ms limit. Finishing well under 10 seconds
  // shows the tool is stopped, not waited for.
  const ToolRun slow = RunSystemTool(kDouble, {"sleep=30000"}, milliseconds(300));
  EXPECT_EQ(slow.result, ToolRun::Result::kTimedOut) << slow;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));

  const ToolRun missing =
      RunSystemTool(kDouble.parent_path() / "no-such-tool.exe", {}, milliseconds(20'000));
  EXPECT_EQ(missing.result, ToolRun::Result::kNotStarted);
  EXPECT_FALSE(missing.failure.empty());
  std::ostringstream shown;
  shown << missing;
  EXPECT_NE(shown.str().find("could not be started"), std::string::npos);

  // A name to look up is refused: only a full path says which program runs.
  EXPECT_EQ(RunSystemTool(kDouble.filename(), {}, milliseconds(20'000)).result,
            ToolRun::Result::kNotStarted);
}

}  // namespace
}  // namespace tessaly
