#pragma once

// A clock the test drives: ticks move only when told to, or when something sleeps or waits on it.

#include <cstdint>
#include <vector>

#include "platform/clock.h"

namespace tessaly::test_support {

class FakeClock : public Clock {
 public:
  explicit FakeClock(std::uint32_t start = 0) : now_(start) {}

  std::uint32_t TickCount() override {
    const std::uint32_t now = now_;
    now_ += advance_per_read_;
    return now;
  }
  void Sleep(std::uint32_t milliseconds) override {
    sleeps_.push_back(milliseconds);
    now_ += milliseconds;
  }

  // The current tick, without the drift that TickCount adds.
  std::uint32_t Now() const { return now_; }
  void Advance(std::uint32_t milliseconds) { now_ += milliseconds; }
  // Every TickCount read moves time on by this much (after returning): lets a test cover days of
  // waiting in a few steps.
  void SetAdvancePerRead(std::uint32_t milliseconds) { advance_per_read_ = milliseconds; }

  const std::vector<std::uint32_t>& sleeps() const { return sleeps_; }

 private:
  std::uint32_t now_;
  std::uint32_t advance_per_read_ = 0;
  std::vector<std::uint32_t> sleeps_;
};

}  // namespace tessaly::test_support
