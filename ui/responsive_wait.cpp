#include "ui/responsive_wait.h"

#include <algorithm>

namespace tessaly {

void ResponsiveEndpoint::SendDatagram(const std::uint8_t* buffer, std::int32_t length) {
  inner_.SendDatagram(buffer, length);
  sent_ = true;
  deadline_.reset();
}

std::int32_t ResponsiveEndpoint::ReceiveDatagram(std::uint8_t* buffer, std::int32_t capacity,
                                                 std::int32_t timeout_ms) {
  // Unbounded and special time-outs go through as they are; the exchanges never use them.
  if (timeout_ms < 0) return inner_.ReceiveDatagram(buffer, capacity, timeout_ms);
  if (!WaitForDatagram(timeout_ms)) return 0;
  return inner_.ReceiveDatagram(buffer, capacity, 0);
}

std::uint32_t ResponsiveEndpoint::UntilDeadline(std::uint32_t timeout_ms) {
  if (!limit_) return timeout_ms;
  const std::uint32_t now = clock_.TickCount();
  if (sent_) {
    // The exchange takes its start between the send and this receive, so one millisecond past
    // the limit from here is past its own limit too. This receive itself is not cut: the
    // exchange asks for it whatever its time-out, and with a time-out of 0 it is the only one.
    sent_ = false;
    deadline_ = now + limit_->ms + 1;
    return timeout_ms;
  }
  if (!deadline_) return timeout_ms;
  const std::uint32_t left = *deadline_ - now;
  // Past the deadline the unsigned difference is huge: nothing is left.
  if (left > limit_->ms + 1) return 0;
  return std::min(timeout_ms, left);
}

void ResponsiveEndpoint::PumpIfDue() {
  if (clock_.TickCount() - events_at_ < kBusyPumpMs) return;
  if (waits_.pump) waits_.pump();
  EventsHandled();
}

bool ResponsiveEndpoint::WaitForDatagram(std::int32_t timeout_ms) {
  if (timeout_ms < 0) return inner_.WaitForDatagram(timeout_ms);
  // A datagram that is already waiting is read without a wait, and so without the events the
  // wait would have dispatched: a sender that never lets the socket run dry would freeze the
  // window for the whole operation.
  PumpIfDue();
  const std::uint32_t limit = UntilDeadline(static_cast<std::uint32_t>(timeout_ms));
  if (waits_.wait) {
    const std::intptr_t socket = inner_.WaitHandle();
    if (socket != kNoWaitSocket) return WaitOnSocketAndEvents(socket, limit);
  }
  return WaitInSlices(limit);
}

bool ResponsiveEndpoint::WaitOnSocketAndEvents(std::intptr_t socket, std::uint32_t limit) {
  const WaitableSocket waitable{
      socket, [this](std::int32_t timeout_ms) { return inner_.WaitForDatagram(timeout_ms); }};
  const std::uint32_t start = clock_.TickCount();
  for (;;) {
    // The socket itself decides: a wake-up for it is only a hint.
    if (inner_.WaitForDatagram(0)) return true;
    const std::uint32_t elapsed = clock_.TickCount() - start;
    if (elapsed >= limit) return false;
    // A wake-up for the socket may have dispatched nothing (on Win32 it does not); events and
    // the end of the time did.
    if (waits_.wait(waitable, static_cast<std::int32_t>(limit - elapsed)) !=
        SocketWaitEnd::kReadable) {
      EventsHandled();
    }
  }
}

bool ResponsiveEndpoint::WaitInSlices(std::uint32_t limit) {
  const std::uint32_t start = clock_.TickCount();
  for (;;) {
    const std::uint32_t elapsed = clock_.TickCount() - start;
    const std::uint32_t remaining = elapsed >= limit ? 0 : limit - elapsed;
    const std::uint32_t slice = std::min(remaining, kResponsiveSliceMs);
    if (inner_.WaitForDatagram(static_cast<std::int32_t>(slice))) return true;
    if (remaining <= kResponsiveSliceMs) return false;
    if (waits_.pump) waits_.pump();
    EventsHandled();
  }
}

void ResponsiveClock::Sleep(std::uint32_t milliseconds) {
  if (waits_.wait) {
    const std::uint32_t start = inner_.TickCount();
    for (;;) {
      const std::uint32_t elapsed = inner_.TickCount() - start;
      if (elapsed >= milliseconds) return;
      waits_.wait(WaitableSocket{}, static_cast<std::int32_t>(milliseconds - elapsed));
    }
  }
  for (;;) {
    const std::uint32_t slice = std::min(milliseconds, kResponsiveSliceMs);
    inner_.Sleep(slice);
    milliseconds -= slice;
    if (waits_.pump) waits_.pump();
    if (milliseconds == 0) return;
  }
}

}  // namespace tessaly
