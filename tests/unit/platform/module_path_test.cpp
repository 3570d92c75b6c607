/*
 * Checks that RunningModulePath finds this test executable as an absolute path to an existing
 * regular file. The stem check ties the test to the binary being named platform_services_test.
 */
#include "platform/module_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace tessaly {
namespace {

namespace fs = std::filesystem;

TEST(RunningModulePath, NamesThisTestProgram) {
  const auto path = RunningModulePath();
  ASSERT_TRUE(path.has_value());
  EXPECT_TRUE(fs::path(*path).is_absolute());
  EXPECT_EQ(fs::path(*path).stem(), "platform_services_test");
  EXPECT_TRUE(fs::is_regular_file(*path));
}

}  // namespace
}  // namespace tessaly
