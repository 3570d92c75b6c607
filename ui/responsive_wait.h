#pragma once

// The search and the settings write wait on the network inside a click handler, for up to
// several seconds, while the window must keep painting and answering the desktop's "are you
// alive?" checks. These wrappers give the exchanges the waits they ask for and keep the window
// alive meanwhile. What the exchanges see is unchanged: a receive still returns the first
// datagram within its time-out, or 0 when none came; a sleep still lasts as long as asked.
//
// With a window wait (WindowWaits::wait) and an endpoint that offers its socket, a wait sleeps
// on the socket and the window system's events together and wakes only for one of them or at
// its end. Otherwise it is cut into slices with a pump between them (kResponsiveSliceMs).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/clock.h"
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

// Where the waits of one operation stop: listen_limit_ms after the first receive that follows a
// send. The exchanges end at their first look at the clock past their own limit, so a receive or
// a pause that would run on past it only makes the operation late; here it is cut short there.
// The first receive after the send keeps its whole time-out: with a time-out of 0 it is all the
// listening the exchange does, and an answer a few milliseconds after the send must be taken.
struct ListeningLimit {
  std::uint32_t ms = 0;
};

class ResponsiveEndpoint final : public UdpEndpoint {
 public:
  ResponsiveEndpoint(UdpEndpoint& inner, Clock& clock, std::function<void()> pump)
      : ResponsiveEndpoint(inner, clock, WindowWaits{std::move(pump), {}}) {}
  ResponsiveEndpoint(UdpEndpoint& inner, Clock& clock, WindowWaits waits,
                     std::optional<ListeningLimit> limit = std::nullopt)
      : inner_(inner),
        clock_(clock),
        waits_(std::move(waits)),
        limit_(limit),
        events_at_(clock.TickCount()) {}

  void SetActive(bool active) override { inner_.SetActive(active); }
  bool Active() const override { return inner_.Active(); }
  void SetBroadcastEnabled(bool enabled) override { inner_.SetBroadcastEnabled(enabled); }
  void SetHost(const std::string& host) override { inner_.SetHost(host); }
  void SetPort(std::int32_t port) override { inner_.SetPort(port); }
  void SendDatagram(const std::uint8_t* buffer, std::int32_t length) override;
  // Waits for a datagram to be waiting, then reads it at once: an empty datagram ends the
  // receive with 0 as soon as it arrives, as on the endpoint itself. However fast datagrams
  // come, the window's events are dispatched at least every kBusyPumpMs.
  std::int32_t ReceiveDatagram(std::uint8_t* buffer, std::int32_t capacity,
                               std::int32_t timeout_ms) override;
  bool WaitForDatagram(std::int32_t timeout_ms) override;
  int DiscardPendingDatagrams(int max_datagrams) override {
    return inner_.DiscardPendingDatagrams(max_datagrams);
  }
  std::intptr_t WaitHandle() override { return inner_.WaitHandle(); }

 private:
  bool WaitInSlices(std::uint32_t limit);
  bool WaitOnSocketAndEvents(std::intptr_t socket, std::uint32_t limit);
  // timeout_ms, shortened so that it ends at the listening limit's deadline.
  std::uint32_t UntilDeadline(std::uint32_t timeout_ms);
  // Dispatches the window's events when they were last dispatched kBusyPumpMs ago or more.
  void PumpIfDue();
  void EventsHandled() { events_at_ = clock_.TickCount(); }

  UdpEndpoint& inner_;
  Clock& clock_;
  WindowWaits waits_;
  std::optional<ListeningLimit> limit_;
  bool sent_ = false;                      // a send waits for its first receive
  std::optional<std::uint32_t> deadline_;  // tick at which waits stop
  std::uint32_t events_at_;                // tick at which the window's events were last handled
};

class ResponsiveClock final : public Clock {
 public:
  ResponsiveClock(Clock& inner, std::function<void()> pump)
      : inner_(inner), waits_{std::move(pump), {}} {}
  ResponsiveClock(Clock& inner, WindowWaits waits) : inner_(inner), waits_(std::move(waits)) {}

  std::uint32_t TickCount() override { return inner_.TickCount(); }
  void Sleep(std::uint32_t milliseconds) override;

 private:
  Clock& inner_;
  WindowWaits waits_;
};

}  // namespace tessaly
