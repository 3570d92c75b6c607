#include "transport/socket_handle.h"

#include "transport/net_exceptions.h"

namespace tessaly {

TSocketHandle::~TSocketHandle() {
  try {
    CloseSocket();
  } catch (const ENetException&) {
    // The socket library is gone already (process end); there is nothing left to close with.
  }
}

void TSocketHandle::AllocateSocket(std::int32_t type, std::int32_t protocol) {
  handle_ = stack_.CreateSocket(type, protocol);
  opened_ = true;
}

void TSocketHandle::CloseSocket() {
  if (!opened_) return;
  opened_ = false;
  const TSocketDescriptor handle = handle_;
  handle_ = kInvalidSocket;
  stack_.Shutdown(handle, kShutdownSend);
  stack_.CloseSocket(handle);
}

bool TSocketHandle::WaitReadable(std::int32_t timeout_ms) {
  TSocketSets sets;
  sets.read.push_back(handle_);
  return stack_.Wait(sets, timeout_ms) == 1;
}

std::int32_t TSocketHandle::RecvFrom(void* buffer, std::int32_t capacity,
                                     std::string& sender_address, std::int32_t& sender_port) {
  return stack_.ReceiveFrom(handle_, buffer, capacity, 0, sender_address, sender_port);
}

}  // namespace tessaly
