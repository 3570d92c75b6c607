#pragma once

// The window's waiter. The search and the settings write wait on the network inside a click
// handler, for up to several seconds, while the window must keep painting and answering the
// desktop's "are you alive?" checks. This waiter gives the exchanges the waits they ask for and
// keeps the window alive meanwhile; what the exchanges see is what the plain waiter gives them.
//
// With a window wait (WindowWaits::wait) and an endpoint whose socket can be watched, a wait
// sleeps on the socket and the window system's events together and wakes only for one of them or
// at its end. Otherwise it is cut into slices with a pump between them (kResponsiveSliceMs).

#include <cstdint>
#include <functional>
#include <utility>

#include "platform/clock.h"
#include "protocol/waiter.h"
#include "transport/udp_endpoint.h"
#include "ui/toolkit/socket_wait.h"

namespace tessaly {

// Longest stretch of waiting between two pumps when the socket cannot be watched.
inline constexpr std::uint32_t kResponsiveSliceMs = 40;
// Longest stretch between two dispatches of the window's events while datagrams keep arriving
// faster than they are read, so that the wait never sleeps: the window still repaints.
inline constexpr std::uint32_t kBusyPumpMs = 25;

struct WindowWaits {
  // Dispatches the events that wait now.
  std::function<void()> pump;
  // One step of a wait on the socket and the events together (TApplication::WaitForSocket);
  // empty: slices and pumps.
  std::function<SocketWaitEnd(const WaitableSocket& socket, std::int32_t timeout_ms)> wait;
};

class WindowWaiter final : public Waiter {
 public:
  WindowWaiter(UdpEndpoint& endpoint, Clock& clock, WindowWaits waits)
      : endpoint_(endpoint),
        clock_(clock),
        waits_(std::move(waits)),
        events_at_(clock.TickCount()) {}

  // However fast datagrams come, the window's events are dispatched at least every kBusyPumpMs.
  WaitEnd WaitUntil(std::uint32_t deadline) override;
  // Sleeps through the window's events, or in slices with pumps between them.
  void PauseUntil(std::uint32_t deadline) override;

 private:
  bool WaitInSlices(std::uint32_t limit);
  bool WaitOnSocketAndEvents(std::intptr_t handle, std::uint32_t limit);
  // Dispatches the window's events when they were last dispatched kBusyPumpMs ago or more.
  void PumpIfDue();
  void EventsHandled() { events_at_ = clock_.TickCount(); }

  UdpEndpoint& endpoint_;
  Clock& clock_;
  WindowWaits waits_;
  std::uint32_t events_at_;  // tick at which the window's events were last handled
};

}  // namespace tessaly
