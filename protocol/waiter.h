#pragma once

// The one wait the camera exchanges ask for: until a datagram waits on the socket, or until a
// tick. The exchanges own their deadlines; a waiter only waits. The window's waiter also handles
// the window's events meanwhile (ui/window_waiter.h); SocketWaiter waits on the socket alone.

#include <cstdint>

#include "platform/clock.h"
#include "transport/udp_endpoint.h"

namespace tessaly {

enum class WaitEnd { kReadable, kDeadline };

// Milliseconds from now until deadline; 0 once it has come. Ticks wrap, so the difference is read
// as signed: every deadline the exchanges set lies less than 2^31 ms ahead.
constexpr std::uint32_t TicksUntil(std::uint32_t deadline, std::uint32_t now) {
  const auto left = static_cast<std::int32_t>(deadline - now);
  return left > 0 ? static_cast<std::uint32_t>(left) : 0;
}

// Whichever of two ticks comes first.
constexpr std::uint32_t EarlierTick(std::uint32_t a, std::uint32_t b) {
  return static_cast<std::int32_t>(b - a) < 0 ? b : a;
}

class Waiter {
 public:
  virtual ~Waiter() = default;
  // Returns kReadable as soon as a datagram waits on the exchange's socket (an empty one too, or
  // a pending error: the receive that follows tells), kDeadline once the clock reaches deadline.
  // A deadline that has passed still looks at the socket once.
  virtual WaitEnd WaitUntil(std::uint32_t deadline) = 0;
  // Lets the time pass until deadline, without looking at the socket.
  virtual void PauseUntil(std::uint32_t deadline) = 0;
};

// The plain waiter of the command-line tool and the tests: the endpoint's own wait and the
// clock's sleep, nothing else.
class SocketWaiter final : public Waiter {
 public:
  SocketWaiter(UdpEndpoint& endpoint, Clock& clock) : endpoint_(endpoint), clock_(clock) {}

  WaitEnd WaitUntil(std::uint32_t deadline) override;
  void PauseUntil(std::uint32_t deadline) override;

 private:
  UdpEndpoint& endpoint_;
  Clock& clock_;
};

}  // namespace tessaly
