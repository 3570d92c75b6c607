#pragma once

// One socket of an endpoint, opened and closed through the shared stack.

#include <cstdint>
#include <string>

#include "base/unique_socket.h"
#include "transport/socket_stack.h"

namespace tessaly {

// Shuts a socket down for sending, then closes it, through the stack that opened it; the results
// of both are ignored.
struct TStackSocketCloser {
  TSocketStack* stack = nullptr;
  void operator()(TSocketDescriptor socket) const noexcept;
};

using TStackSocket = UniqueSocket<TStackSocketCloser>;

class TSocketHandle {
 public:
  explicit TSocketHandle(TSocketStack& stack) : socket_(TStackSocketCloser{&stack}) {}

  // Opens an IPv4 socket, closing the one held first; throws EInvalidSocket and stays closed
  // when none can be had.
  void AllocateSocket(std::int32_t type, std::int32_t protocol);
  void CloseSocket() { socket_.reset(); }

  bool Opened() const { return socket_.valid(); }
  TSocketDescriptor Handle() const { return socket_.get(); }

  // True exactly when the wait reports this socket readable; a time-out or a failed wait is false.
  bool WaitReadable(std::int32_t timeout_ms);
  // One datagram with its sender; returns the stack's result unchanged.
  std::int32_t RecvFrom(void* buffer, std::int32_t capacity, std::string& sender_address,
                        std::int32_t& sender_port);

 private:
  TSocketStack& Stack() const { return *socket_.closer().stack; }

  TStackSocket socket_;
};

}  // namespace tessaly
