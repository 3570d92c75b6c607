#include "ui/window_waiter.h"

#include <algorithm>

namespace tessaly {

void WindowWaiter::PumpIfDue() {
  if (clock_.TickCount() - events_at_ < kBusyPumpMs) return;
  if (waits_.pump) waits_.pump();
  EventsHandled();
}

WaitEnd WindowWaiter::WaitUntil(std::uint32_t deadline) {
  // A datagram that is already waiting is read without a wait, and so without the events the
  // wait would have dispatched: a sender that never lets the socket run dry would freeze the
  // window for the whole operation.
  PumpIfDue();
  // One that is already waiting needs no watch: setting one up per datagram costs more than the
  // read (on Windows an event and two socket calls), and a busy segment would outrun the window.
  if (endpoint_.WaitForDatagram(0)) return WaitEnd::kReadable;
  const std::uint32_t limit = TicksUntil(deadline, clock_.TickCount());
  if (limit == 0) return WaitEnd::kDeadline;  // the socket has had its one look
  bool readable = false;
  // Watched for this wait only: the socket is back as it was when the exchange reads it.
  const ReadinessWatch watch = waits_.wait ? endpoint_.WatchReadable() : ReadinessWatch{};
  if (watch.Handle() != kNoWaitSocket) {
    readable = WaitOnSocketAndEvents(watch.Handle(), limit);
  } else {
    readable = WaitInSlices(limit);
  }
  return readable ? WaitEnd::kReadable : WaitEnd::kDeadline;
}

bool WindowWaiter::WaitOnSocketAndEvents(std::intptr_t handle, std::uint32_t limit) {
  const WaitableSocket waitable{
      handle, [this](std::int32_t timeout_ms) { return endpoint_.WaitForDatagram(timeout_ms); }};
  const std::uint32_t start = clock_.TickCount();
  for (;;) {
    // The socket itself decides: a wake-up for it is only a hint.
    if (endpoint_.WaitForDatagram(0)) return true;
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

bool WindowWaiter::WaitInSlices(std::uint32_t limit) {
  const std::uint32_t start = clock_.TickCount();
  for (;;) {
    const std::uint32_t elapsed = clock_.TickCount() - start;
    const std::uint32_t remaining = elapsed >= limit ? 0 : limit - elapsed;
    const std::uint32_t slice = std::min(remaining, kResponsiveSliceMs);
    if (endpoint_.WaitForDatagram(static_cast<std::int32_t>(slice))) return true;
    if (remaining <= kResponsiveSliceMs) return false;
    if (waits_.pump) waits_.pump();
    EventsHandled();
  }
}

void WindowWaiter::PauseUntil(std::uint32_t deadline) {
  std::uint32_t milliseconds = TicksUntil(deadline, clock_.TickCount());
  if (waits_.wait) {
    const std::uint32_t start = clock_.TickCount();
    for (;;) {
      const std::uint32_t elapsed = clock_.TickCount() - start;
      if (elapsed >= milliseconds) return;
      waits_.wait(WaitableSocket{}, static_cast<std::int32_t>(milliseconds - elapsed));
    }
  }
  for (;;) {
    const std::uint32_t slice = std::min(milliseconds, kResponsiveSliceMs);
    clock_.Sleep(slice);
    milliseconds -= slice;
    if (waits_.pump) waits_.pump();
    if (milliseconds == 0) return;
  }
}

}  // namespace tessaly
