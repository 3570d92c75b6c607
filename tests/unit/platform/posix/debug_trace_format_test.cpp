// A text the C library cannot format is not sent at all.

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/debug_trace.h"

namespace tessaly {
namespace {

TEST(DebugTraceFormatTest, SendsNothingWhenTheTextCannotBeFormatted) {
  const char* saved = std::getenv("TESSALY_DEBUG");
  const std::string previous = saved != nullptr ? saved : "";
  setenv("TESSALY_DEBUG", "1", 1);
  testing::internal::CaptureStderr();
  // A character the C locale cannot encode makes the formatter fail.
  const int count = DebugTrace("before %ls", L"\u3042");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(count, 0);
  if (saved != nullptr)
    setenv("TESSALY_DEBUG", previous.c_str(), 1);
  else
    unsetenv("TESSALY_DEBUG");
}

}  // namespace
}  // namespace tessaly
