#pragma once

// The process-wide socket layer under the UDP endpoint. TSocketStack is abstract: each platform
// backend implements the socket calls; the error handling and the address text rules live here
// once. Argument values are in the Windows Sockets numbering on every platform (the constants
// below); a backend translates them to its own.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/unique_socket.h"
#include "transport/address_text.h"

namespace tessaly {

inline constexpr std::int32_t kSockDgram = 2;
inline constexpr std::int32_t kSolSocket = 0xFFFF;
inline constexpr std::int32_t kSoBroadcast = 0x20;
inline constexpr std::int32_t kSoRcvBuf = 0x1002;
inline constexpr std::int32_t kShutdownSend = 1;  // SD_SEND

// Wait without a time limit.
inline constexpr std::int32_t kWaitForever = -2;

// The sockets a wait watches. Afterwards each list holds only the sockets that became ready.
struct TSocketSets {
  std::vector<TSocketDescriptor> read;
  std::vector<TSocketDescriptor> write;
  std::vector<TSocketDescriptor> error;
};

class TSocketStack {
 public:
  TSocketStack() = default;
  TSocketStack(const TSocketStack&) = delete;
  TSocketStack& operator=(const TSocketStack&) = delete;
  virtual ~TSocketStack() = default;

  // The socket calls. Except for CreateSocket, they return the platform result unchanged: -1 for
  // a failure, whose code LastError() then gives. Callers pass results to CheckSocketResult.

  virtual std::int32_t CloseSocket(TSocketDescriptor socket) = 0;
  // Fills address with the first IPv4 address of host. Returns 0, or -1 on failure.
  virtual std::int32_t LookupHostAddress(const std::string& host, Ipv4Address& address) = 0;
  // Stores at most capacity bytes of one datagram. A datagram longer than capacity fails with
  // 10040 after filling the buffer; the rest of it is lost.
  virtual std::int32_t ReceiveFrom(TSocketDescriptor socket, void* buffer, std::int32_t capacity,
                                   std::int32_t flags, std::string& sender_address,
                                   std::int32_t& sender_port) = 0;
  // Returns the number of ready sockets (0 at the time-out) or -1. kWaitForever waits without a
  // limit; any other negative time-out only polls.
  virtual std::int32_t Wait(TSocketSets& sets, std::int32_t timeout_ms) = 0;
  // Sends one datagram to address_text:port (low 16 bits). interface_index 0 lets the system
  // route it; any other index sends it out through that interface.
  virtual std::int32_t SendTo(TSocketDescriptor socket, const void* buffer, std::int32_t length,
                              std::int32_t flags, const std::string& address_text,
                              std::int32_t port, std::uint32_t interface_index) = 0;
  virtual std::int32_t SetSocketOption(TSocketDescriptor socket, std::int32_t level,
                                       std::int32_t option, const void* value,
                                       std::int32_t length) = 0;
  // Reads a socket option into value; length is its room on the way in and the size stored on
  // the way out. The receive buffer (kSoRcvBuf) reads back what the system granted, which may
  // differ from what was asked (Linux doubles the request and caps it at net.core.rmem_max).
  virtual std::int32_t GetSocketOption(TSocketDescriptor socket, std::int32_t level,
                                       std::int32_t option, void* value, std::int32_t& length) = 0;
  // An IPv4 socket of the given type; throws EInvalidSocket when none can be had.
  virtual TSocketDescriptor CreateSocket(std::int32_t type, std::int32_t protocol) = 0;
  virtual std::int32_t Shutdown(TSocketDescriptor socket, std::int32_t how) = 0;
  // The index of the named network interface, or 0 when there is none of that name.
  virtual std::uint32_t InterfaceIndex(const std::string& name) = 0;
  // The code of the calling thread's most recent failed socket call.
  virtual std::int32_t LastError() = 0;
  // Something the window system can sleep on until a datagram waits on socket: the socket itself
  // (POSIX), or an event object the socket library sets (Windows: WSAEventSelect, which makes the
  // socket non-blocking until EndReadinessWatch). kInvalidSocket when the stack has nothing to
  // offer, as a stack that makes its descriptors up (tests) has not.
  virtual std::intptr_t BeginReadinessWatch(TSocketDescriptor /*socket*/) { return kInvalidSocket; }
  // Ends a watch that BeginReadinessWatch started; the socket works as before it.
  virtual void EndReadinessWatch(TSocketDescriptor /*socket*/, std::intptr_t /*handle*/) {}

  // "Socket Error # <code>\r\n<text>"; the text is empty for a code the table does not hold.
  virtual std::string SocketErrorText(std::int32_t code);

  // -1 reads the failed call's code, keeps it as the most recent socket error and throws
  // ESocketError with it. Any other result returns false.
  bool CheckSocketResult(std::int32_t result);
  [[noreturn]] void ThrowSocketError(std::int32_t code);
  std::int32_t LastSocketError() const { return last_socket_error_; }

  // "LOCALHOST" in any letter case gives "127.0.0.1" and numeric text is returned as it stands,
  // both without a lookup; anything else is looked up by name (ESocketError when that fails).
  std::string ResolveToAddressText(const std::string& host);

 private:
  std::int32_t last_socket_error_ = 0;
};

// The stack of the platform this program was built for, started on first use.
std::unique_ptr<TSocketStack> CreatePlatformSocketStack();

}  // namespace tessaly
