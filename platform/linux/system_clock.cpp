/*
 * Supplies the Linux Clock, with millisecond ticks from the monotonic clock cut to 32 bits and a
 * sleep that outlasts signals; SystemClock returns one shared instance.
 */
#include <time.h>

#include <cerrno>

#include "platform/clock.h"

namespace tessaly {
namespace {

class PosixClock final : public Clock {
 public:
  std::uint32_t TickCount() override {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const auto ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                    static_cast<std::uint64_t>(now.tv_nsec) / 1'000'000u;
    return static_cast<std::uint32_t>(ms);  // wraps like the Windows tick count
  }

  void Sleep(std::uint32_t milliseconds) override {
    timespec wait{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1'000'000L};
    // nanosleep writes the time still left back into wait, so a sleep cut short by a signal
    // resumes only for the remainder.
    while (nanosleep(&wait, &wait) == -1 && errno == EINTR) {
    }
  }
};

}  // namespace

Clock& SystemClock() {
  static PosixClock clock;
  return clock;
}

}  // namespace tessaly
