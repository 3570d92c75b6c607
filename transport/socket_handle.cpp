/*
 * Implements the socket handle's calls by forwarding to the stack kept in its closer, so the
 * handle and its deleter reach the same TSocketStack.
 */
#include "transport/socket_handle.h"

#include "transport/net_exceptions.h"

namespace tessaly {

void TStackSocketCloser::operator()(TSocketDescriptor socket) const noexcept {
  try {
    stack->Shutdown(socket, kShutdownSend);
    stack->CloseSocket(socket);
  } catch (const ENetException&) {
    // The socket library is gone already (process end); there is nothing left to close with.
  }
}

void TSocketHandle::AllocateSocket(std::int32_t type, std::int32_t protocol) {
  // Closing first means a throwing CreateSocket leaves the handle closed instead of holding the
  // old socket.
  socket_.reset();
  socket_.reset(Stack().CreateSocket(type, protocol));
}

bool TSocketHandle::WaitReadable(std::int32_t timeout_ms) {
  TSocketSets sets;
  sets.read.push_back(socket_.get());
  // Only 1 counts: 0 is the time-out and -1 a failed wait.
  return Stack().Wait(sets, timeout_ms) == 1;
}

std::int32_t TSocketHandle::RecvFrom(void* buffer, std::int32_t capacity,
                                     std::string& sender_address, std::int32_t& sender_port) {
  return Stack().ReceiveFrom(socket_.get(), buffer, capacity, 0, sender_address, sender_port);
}

}  // namespace tessaly
