#include "ui/responsive_wait.h"

#include <algorithm>

namespace tessaly {

std::int32_t ResponsiveEndpoint::ReceiveDatagram(std::uint8_t* buffer, std::int32_t capacity,
                                                 std::int32_t timeout_ms) {
  // Unbounded and special time-outs go through as they are; the exchanges never use them.
  if (timeout_ms < 0) return inner_.ReceiveDatagram(buffer, capacity, timeout_ms);
  if (!WaitForDatagram(timeout_ms)) return 0;
  return inner_.ReceiveDatagram(buffer, capacity, 0);
}

bool ResponsiveEndpoint::WaitForDatagram(std::int32_t timeout_ms) {
  if (timeout_ms < 0) return inner_.WaitForDatagram(timeout_ms);

  const std::uint32_t limit = static_cast<std::uint32_t>(timeout_ms);
  const std::uint32_t start = clock_.TickCount();
  for (;;) {
    const std::uint32_t elapsed = clock_.TickCount() - start;
    const std::uint32_t remaining = elapsed >= limit ? 0 : limit - elapsed;
    const std::uint32_t slice = std::min(remaining, kResponsiveSliceMs);
    if (inner_.WaitForDatagram(static_cast<std::int32_t>(slice))) return true;
    if (remaining <= kResponsiveSliceMs) return false;
    pump_();
  }
}

void ResponsiveClock::Sleep(std::uint32_t milliseconds) {
  for (;;) {
    const std::uint32_t slice = std::min(milliseconds, kResponsiveSliceMs);
    inner_.Sleep(slice);
    milliseconds -= slice;
    pump_();
    if (milliseconds == 0) return;
  }
}

}  // namespace tessaly
