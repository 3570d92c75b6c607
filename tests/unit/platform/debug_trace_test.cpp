/*
 * Checks that DebugTrace formats a printf-style text and returns its length. It writes the text to
 * standard error only when TESSALY_DEBUG is set, and cuts texts to its fixed buffer. The fixture
 * saves and restores that variable around each test, so the order of tests does not matter.
 */
#include "platform/debug_trace.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "tests/unit/support/test_system.h"

namespace tessaly {
namespace {

// Sets or clears TESSALY_DEBUG for one test and puts back what was there.
class DebugTraceTest : public testing::Test {
 protected:
  void SetUp() override {
    // The variable may be unset, and then nothing is saved. TearDown then removes it rather than
    // setting it to an empty value.
    if (const char* value = std::getenv("TESSALY_DEBUG")) saved_ = value;
  }
  void TearDown() override {
    if (saved_) test::SetEnv("TESSALY_DEBUG", saved_->c_str());
    else test::UnsetEnv("TESSALY_DEBUG");
  }

 private:
  std::optional<std::string> saved_;
};

TEST_F(DebugTraceTest, WritesTheFormattedLineToStandardErrorWhenAskedTo) {
  test::SetEnv("TESSALY_DEBUG", "1");
  testing::internal::CaptureStderr();
  // The returned count is the formatted length: the 32 visible characters plus the line break give
  // 33.
  const int count = DebugTrace("GetAdaptersInfo(), buff_size = %d\n", 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "GetAdaptersInfo(), buff_size = 0\n");
  EXPECT_EQ(count, 33);
}

TEST_F(DebugTraceTest, KeepsStandardErrorQuietOtherwise) {
  test::UnsetEnv("TESSALY_DEBUG");
  testing::internal::CaptureStderr();
  const int count = DebugTrace("adapter '%s' not usable\n", "eth9");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // The count is still 26, the full length of "adapter 'eth9' not usable" plus its line break.
  // Formatting therefore happens even when nothing is printed.
  EXPECT_EQ(count, 26);  // still formatted and sent to the system log
}

TEST_F(DebugTraceTest, CutsLongTextsToTheBuffer) {
  test::SetEnv("TESSALY_DEBUG", "1");
  const std::string long_text(600, 'x');
  // The lengths straddle the buffer's limit. Those that fit come back whole, and longer ones are
  // cut to one less than the buffer size.
  for (const std::size_t length : {510u, 511u, 512u, 600u}) {
    testing::internal::CaptureStderr();
    const int count = DebugTrace("%.*s", static_cast<int>(length), long_text.c_str());
    // One byte of the buffer is kept back, so at most kDebugTraceBufferSize - 1 characters
    // survive.
    const std::size_t kept = std::min<std::size_t>(length, kDebugTraceBufferSize - 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(kept, 'x')) << length;
    EXPECT_EQ(count, static_cast<int>(kept)) << length;
  }
}

}  // namespace
}  // namespace tessaly
