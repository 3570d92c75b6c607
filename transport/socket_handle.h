#pragma once

// One socket of an endpoint, opened through the shared stack.

#include <cstdint>
#include <string>

#include "transport/socket_stack.h"

namespace tessaly {

class TSocketHandle {
 public:
  explicit TSocketHandle(TSocketStack& stack) : stack_(stack) {}
  TSocketHandle(const TSocketHandle&) = delete;
  TSocketHandle& operator=(const TSocketHandle&) = delete;
  // Closes the socket if it is open.
  ~TSocketHandle();

  // Opens an IPv4 socket; throws EInvalidSocket and stays closed when none can be had.
  void AllocateSocket(std::int32_t type, std::int32_t protocol);
  // Shuts the socket down for sending, then closes it; the results of both are ignored.
  void CloseSocket();

  bool Opened() const { return opened_; }
  TSocketDescriptor Handle() const { return handle_; }

  // True exactly when the wait reports this socket readable; a time-out or a failed wait is false.
  bool WaitReadable(std::int32_t timeout_ms);
  // One datagram with its sender; returns the stack's result unchanged.
  std::int32_t RecvFrom(void* buffer, std::int32_t capacity, std::string& sender_address,
                        std::int32_t& sender_port);

 private:
  TSocketStack& stack_;
  TSocketDescriptor handle_ = kInvalidSocket;
  bool opened_ = false;
};

}  // namespace tessaly
