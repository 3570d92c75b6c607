#pragma once

// What a network wait inside a handler hands the application: the socket it waits on. Plain
// standard types, so the window's waits (ui/responsive_wait.h) can name them without the toolkit.

#include <cstdint>
#include <functional>

namespace tessaly {

// No socket: the wait ends on events or its time-out only.
inline constexpr std::intptr_t kNoWaitSocket = -1;

struct WaitableSocket {
  // The platform's socket handle (a file descriptor, a SOCKET), or kNoWaitSocket.
  std::intptr_t handle = kNoWaitSocket;
  // Waits on the socket by itself for up to timeout_ms; true when a datagram waits. A backend
  // with no window system of its own to wait on (the headless one) waits through this.
  std::function<bool(std::int32_t timeout_ms)> wait_alone;
};

// What ended a wait: a datagram waits on the socket, events came (and were dispatched), or the
// time ran out. Readiness is a hint: the caller asks the socket again before reading.
enum class SocketWaitEnd { kReadable, kEvents, kTimedOut };

}  // namespace tessaly
