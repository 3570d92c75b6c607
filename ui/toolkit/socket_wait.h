#pragma once

// What a network wait inside a handler hands the application: what it sleeps on for the socket.
// Plain standard types, so the window's waiter (ui/window_waiter.h) can name them without the
// toolkit.

#include <cstdint>
#include <functional>

namespace tessaly {

// No socket: the wait ends on events or its time-out only.
inline constexpr std::intptr_t kNoWaitSocket = -1;

struct WaitableSocket {
  // What the transport's readiness watch offers (ReadinessWatch::Handle): the socket's file
  // descriptor where the window system polls sockets, an event object the socket library sets
  // where it waits on handles (Win32); or kNoWaitSocket.
  std::intptr_t handle = kNoWaitSocket;
  // Waits on the socket by itself for up to timeout_ms; true when a datagram waits. A backend
  // with no window system of its own to wait on (the headless one) waits through this.
  std::function<bool(std::int32_t timeout_ms)> wait_alone;
};

// What ended a wait: a datagram waits on the socket, events came (and were dispatched), or the
// time ran out. Readiness is a hint: the caller asks the socket again before reading.
enum class SocketWaitEnd { kReadable, kEvents, kTimedOut };

}  // namespace tessaly
