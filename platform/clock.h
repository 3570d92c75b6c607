#pragma once

// The tick counter and sleep the network exchanges measure their waits with.

#include <cstdint>

namespace tessaly {

// Millisecond tick counter and sleep, the only sense of time the network exchanges have.
// TickCount is a 32-bit count that wraps; compare ticks by unsigned difference.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::uint32_t TickCount() = 0;
  virtual void Sleep(std::uint32_t milliseconds) = 0;
};

// The machine's monotonic clock.
Clock& SystemClock();

}  // namespace tessaly
