/*
 * Supplies the Windows Clock: GetTickCount milliseconds, which wrap after about 49.7 days, and
 * ::Sleep. SystemClock returns one shared instance.
 */
#include <windows.h>

#include "platform/clock.h"

namespace tessaly {
namespace {

class WindowsClock final : public Clock {
 public:
  std::uint32_t TickCount() override { return GetTickCount(); }
  void Sleep(std::uint32_t milliseconds) override { ::Sleep(milliseconds); }
};

}  // namespace

Clock& SystemClock() {
  static WindowsClock clock;
  return clock;
}

}  // namespace tessaly
