/*
 * Maps the exchanges' tick deadlines onto the endpoint's millisecond wait and the clock's sleep.
 */
#include "protocol/waiter.h"

namespace tessaly {

WaitEnd SocketWaiter::WaitUntil(std::uint32_t deadline) {
  const std::uint32_t left = TicksUntil(deadline, clock_.TickCount());
  // A passed deadline gives 0, so the endpoint's wait is still called once.
  return endpoint_.WaitForDatagram(static_cast<std::int32_t>(left)) ? WaitEnd::kReadable
                                                                    : WaitEnd::kDeadline;
}

void SocketWaiter::PauseUntil(std::uint32_t deadline) {
  const std::uint32_t left = TicksUntil(deadline, clock_.TickCount());
  if (left > 0) clock_.Sleep(left);
}

}  // namespace tessaly
