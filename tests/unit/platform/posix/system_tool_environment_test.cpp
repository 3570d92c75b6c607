#include <stdlib.h>

#include <gtest/gtest.h>

#include "platform/system_tool.h"

namespace tessaly {
namespace {

// Nothing of the caller's environment reaches a tool: not its PATH, not a preload.
TEST(SystemTool, ToolsGetACleanEnvironment) {
  ASSERT_EQ(::setenv("TESSALY_TEST_SECRET", "leaked", 1), 0);
  const ToolRun run = RunSystemTool("/usr/bin/env", {}, std::chrono::milliseconds(20'000));
  ::unsetenv("TESSALY_TEST_SECRET");
  ASSERT_TRUE(run.Succeeded()) << run;
  EXPECT_EQ(run.output, "PATH=/usr/sbin:/usr/bin:/sbin:/bin\nLC_ALL=C\n");
}

}  // namespace
}  // namespace tessaly
