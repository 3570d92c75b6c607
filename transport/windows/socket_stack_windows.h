#pragma once

// The socket stack over Windows Sockets 2, bound at run time.

#include <cstdint>
#include <optional>
#include <string>

#include "transport/socket_stack.h"
#include "transport/windows/socket_library.h"

namespace tessaly {

class TSocketStackWindows final : public TSocketStack {
 public:
  // Loads WS2_32.DLL and runs WSAStartup 2.2 unless that was done before in this process; throws
  // EWS2StubError when it cannot be loaded and EStackInitializationFailed when it will not start.
  explicit TSocketStackWindows(TSocketLibrary& library);

  std::int32_t CloseSocket(TSocketDescriptor socket) override;
  std::int32_t LookupHostAddress(const std::string& host, Ipv4Address& address) override;
  std::int32_t ReceiveFrom(TSocketDescriptor socket, void* buffer, std::int32_t capacity,
                           std::int32_t flags, std::string& sender_address,
                           std::int32_t& sender_port) override;
  std::int32_t Wait(TSocketSets& sets, std::int32_t timeout_ms) override;
  std::int32_t SendTo(TSocketDescriptor socket, const void* buffer, std::int32_t length,
                      std::int32_t flags, const std::string& address_text, std::int32_t port,
                      std::uint32_t interface_index) override;
  std::int32_t GetSocketOption(TSocketDescriptor socket, std::int32_t level, std::int32_t option,
                               void* value, std::int32_t& length) override;
  std::int32_t SetSocketOption(TSocketDescriptor socket, std::int32_t level, std::int32_t option,
                               const void* value, std::int32_t length) override;
  TSocketDescriptor CreateSocket(std::int32_t type, std::int32_t protocol) override;
  std::int32_t Shutdown(TSocketDescriptor socket, std::int32_t how) override;
  std::uint32_t InterfaceIndex(const std::string& name) override;
  std::int32_t LastError() override;
  std::intptr_t BeginReadinessWatch(TSocketDescriptor socket) override;
  void EndReadinessWatch(TSocketDescriptor socket, std::intptr_t handle) override;

 private:
  std::int32_t Fail(std::int32_t code);
  // Binds a socket that is not bound yet to the first IPv4 address of the interface, so that
  // what it sends, broadcasts included, leaves through that adapter. A socket that is bound
  // already (it has sent before) stays as it is.
  std::int32_t BindToInterface(SOCKET socket, std::uint32_t interface_index);

  TSocketLibrary& library_;
};

// The first IPv4 address of the adapter with this index as IP Helper lists it; nothing when
// there is no such adapter or it has no address.
std::optional<Ipv4Address> InterfaceAddress(std::uint32_t interface_index);

// The index of the adapter whose AdapterName is name, else of the first whose Description is;
// 0 when there is none.
std::uint32_t AdapterIndexByName(const std::string& name);

}  // namespace tessaly
