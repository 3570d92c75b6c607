#pragma once

// The socket stack over the C library's BSD sockets, bound at run time.

#include <cstdint>

#include "transport/posix/socket_library.h"
#include "transport/socket_stack.h"

namespace tessaly {

class TSocketStackPosix final : public TSocketStack {
 public:
  // Loads and starts the library unless that was done before in this process; throws
  // EWS2StubError when it cannot be loaded and EStackInitializationFailed when it will not start.
  explicit TSocketStackPosix(TSocketLibrary& library);

  std::int32_t CloseSocket(TSocketDescriptor socket) override;
  std::int32_t LookupHostAddress(const std::string& host, Ipv4Address& address) override;
  std::int32_t ReceiveFrom(TSocketDescriptor socket, void* buffer, std::int32_t capacity,
                           std::int32_t flags, std::string& sender_address,
                           std::int32_t& sender_port) override;
  std::int32_t Wait(TSocketSets& sets, std::int32_t timeout_ms) override;
  std::int32_t SendTo(TSocketDescriptor socket, const void* buffer, std::int32_t length,
                      std::int32_t flags, const std::string& address_text, std::int32_t port,
                      std::uint32_t interface_index) override;
  std::int32_t SetSocketOption(TSocketDescriptor socket, std::int32_t level, std::int32_t option,
                               const void* value, std::int32_t length) override;
  std::int32_t GetSocketOption(TSocketDescriptor socket, std::int32_t level, std::int32_t option,
                               void* value, std::int32_t& length) override;
  TSocketDescriptor CreateSocket(std::int32_t type, std::int32_t protocol) override;
  std::int32_t Shutdown(TSocketDescriptor socket, std::int32_t how) override;
  std::uint32_t InterfaceIndex(const std::string& name) override;
  std::int32_t LastError() override;
  // The descriptor itself: the window system polls it.
  std::intptr_t BeginReadinessWatch(TSocketDescriptor socket) override { return socket; }

 private:
  TSocketLibrary& library_;
};

// errno of a failed socket call in the Windows Sockets numbering, matched by name. A value
// without a counterpart becomes 10000 plus its number, as the Windows Sockets codes are made.
std::int32_t SocketErrorFromErrno(int error);

// A getaddrinfo failure (EAI_*) as one of 11001-11004; EAI_SYSTEM takes system_error (errno).
std::int32_t SocketErrorFromLookup(int lookup_error, int system_error);

}  // namespace tessaly
