#include <sys/prctl.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include "tools/cli/system.h"

namespace tessaly::cli {
namespace {

// While a password is held the process leaves no core file and cannot be read by a debugger of
// another user; afterwards both are as they were.
TEST(CliSecretsGuard, NoCoreAndNotDumpableWhileHeld) {
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_CORE, &before), 0);
  ASSERT_EQ(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 1);

  TheCliSystem().GuardSecrets(true);
  rlimit held{};
  ::getrlimit(RLIMIT_CORE, &held);
  EXPECT_EQ(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
  EXPECT_EQ(held.rlim_cur, 0u);

  TheCliSystem().GuardSecrets(false);
  rlimit after{};
  ::getrlimit(RLIMIT_CORE, &after);
  EXPECT_EQ(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 1);
  EXPECT_EQ(after.rlim_cur, before.rlim_cur);
}

}  // namespace
}  // namespace tessaly::cli
