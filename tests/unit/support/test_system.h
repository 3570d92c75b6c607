#pragma once

// The few system calls the tests make themselves, the same on every platform.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/unique_socket.h"

namespace tessaly::test {

// Sets or removes an environment variable of the test process.
void SetEnv(const std::string& name, const std::string& value);
void UnsetEnv(const std::string& name);

// The test process's id, for names of temporary files that parallel runs do not share.
int ProcessId();

// True when the socket (a descriptor the socket stack handed out) has a datagram waiting within
// timeout_ms.
bool SocketReadable(std::intptr_t socket, int timeout_ms);

// The name of the loopback interface, for sending to 127.0.0.1 through a named interface;
// nothing where it has no name.
std::optional<std::string> InterfaceReachingLoopback();

// A plain UDP socket bound to 127.0.0.1 on a port the system chose. Throws std::runtime_error
// when it cannot be had.
class LoopbackSocket {
 public:
  struct Datagram {
    std::vector<std::uint8_t> bytes;
    std::uint16_t sender_port = 0;
  };

  LoopbackSocket();

  std::uint16_t port() const { return port_; }

  // True when the whole datagram went to 127.0.0.1:port.
  bool SendTo(std::uint16_t port, std::span<const std::uint8_t> bytes);
  // The next datagram (up to 70000 bytes), or nothing after timeout_ms.
  std::optional<Datagram> Receive(int timeout_ms);

  // Closes a socket the tests opened themselves, by the system's own call.
  struct Close {
    void operator()(TSocketDescriptor socket) const noexcept;
  };

 private:
  UniqueSocket<Close> socket_;
  std::uint16_t port_ = 0;
};

}  // namespace tessaly::test
