#include "tests/unit/support/test_system.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace tessaly::test {
namespace {

sockaddr_in Loopback(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// Descriptors travel as intptr_t through the shared header; here they are narrowed back to the int
// that POSIX calls take.
int Fd(std::intptr_t socket) {
  return static_cast<int>(socket);
}

}  // namespace

void SetEnv(const std::string& name, const std::string& value) {
  ::setenv(name.c_str(), value.c_str(), 1);
}

void UnsetEnv(const std::string& name) {
  ::unsetenv(name.c_str());
}

int ProcessId() {
  return static_cast<int>(::getpid());
}

std::optional<std::string> InterfaceReachingLoopback() {
  return "lo";
}

// Polls the one descriptor for input. True only when poll reports exactly one ready descriptor, so
// a timeout (0) and an error (-1) both give false.
bool SocketReadable(std::intptr_t socket, int timeout_ms) {
  pollfd watched{Fd(socket), POLLIN, 0};
  return ::poll(&watched, 1, timeout_ms) == 1;
}

void LoopbackSocket::Close::operator()(TSocketDescriptor socket) const noexcept {
  ::close(Fd(socket));
}

// SOCK_CLOEXEC keeps the descriptor from passing into programs the test process might exec.
LoopbackSocket::LoopbackSocket() : socket_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
  if (!socket_) throw std::runtime_error("loopback socket");
  sockaddr_in address = Loopback(0);
  socklen_t length = sizeof address;
  // Binding to port 0 lets the system choose; getsockname then reads that choice into address,
  // which port_ takes below.
  if (::bind(Fd(socket_.get()), reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::getsockname(Fd(socket_.get()), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("loopback bind");
  }
  port_ = ntohs(address.sin_port);
  int size = 4 << 20;  // room for a burst of junk datagrams
  ::setsockopt(Fd(socket_.get()), SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
}

// A failed sendto returns -1, which never equals the size, so it gives false.
bool LoopbackSocket::SendTo(std::uint16_t port, std::span<const std::uint8_t> bytes) {
  const sockaddr_in to = Loopback(port);
  return ::sendto(Fd(socket_.get()), bytes.data(), bytes.size(), 0,
                  reinterpret_cast<const sockaddr*>(&to),
                  sizeof to) == static_cast<ssize_t>(bytes.size());
}

// Waiting first means recvfrom, a blocking call, only runs when a datagram is there.
std::optional<LoopbackSocket::Datagram> LoopbackSocket::Receive(int timeout_ms) {
  if (!SocketReadable(socket_.get(), timeout_ms)) return std::nullopt;
  Datagram datagram;
  // 70000 bytes is more than a UDP datagram's 16-bit length can describe, so no datagram is cut
  // short; the vector is then shrunk to the count read.
  datagram.bytes.resize(70000);
  sockaddr_in source{};
  socklen_t length = sizeof source;
  const ssize_t got = ::recvfrom(Fd(socket_.get()), datagram.bytes.data(), datagram.bytes.size(), 0,
                                 reinterpret_cast<sockaddr*>(&source), &length);
  if (got < 0) return std::nullopt;
  datagram.bytes.resize(static_cast<std::size_t>(got));
  datagram.sender_port = ntohs(source.sin_port);
  return datagram;
}

}  // namespace tessaly::test
