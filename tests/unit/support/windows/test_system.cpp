#include "tests/unit/support/test_system.h"

#include <windows.h>
#include <winsock2.h>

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

// Turns the intptr_t the shared header carries back into a Winsock SOCKET handle.
SOCKET ToSocket(std::intptr_t socket) {
  return static_cast<SOCKET>(socket);
}

// The tests' own Winsock session, beside whatever the code under test starts.
void StartWinsock() {
  // A function-local static is initialized once, even with several threads, so WSAStartup runs a
  // single time; its failure is kept and never retried.
  static const bool started = [] {
    WSADATA data{};
    // Asks for Winsock version 2.2.
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  if (!started) throw std::runtime_error("WSAStartup");
}

}  // namespace

void SetEnv(const std::string& name, const std::string& value) {
  // _putenv_s replaces any value the variable already has.
  _putenv_s(name.c_str(), value.c_str());
}

void UnsetEnv(const std::string& name) {
  _putenv_s(name.c_str(), "");  // an empty value removes the variable
}

int ProcessId() {
  return static_cast<int>(GetCurrentProcessId());
}

std::optional<std::string> InterfaceReachingLoopback() {
  // Windows lists no loopback adapter, and a socket bound to another adapter may not reach
  // 127.0.0.1 (Wine ties it to that device). The lab tests send through a real adapter.
  return std::nullopt;
}

bool SocketReadable(std::intptr_t socket, int timeout_ms) {
  // Winsock calls fail without a started session, so the session is made sure of before select.
  StartWinsock();
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(ToSocket(socket), &readable);
  // Splits milliseconds into seconds and microseconds: 1500 ms becomes {1, 500000}.
  timeval limit{timeout_ms / 1000, (timeout_ms % 1000) * 1000};
  // Winsock ignores select's first argument. True only when the one socket is reported ready, so a
  // timeout (0) or an error (-1) gives false.
  return ::select(0, &readable, nullptr, nullptr, &limit) == 1;
}

void LoopbackSocket::Close::operator()(TSocketDescriptor socket) const noexcept {
  ::closesocket(ToSocket(socket));
}

// socket_ starts empty and is filled only after StartWinsock, since socket() cannot succeed before
// a session exists.
LoopbackSocket::LoopbackSocket() {
  StartWinsock();
  socket_.reset(static_cast<TSocketDescriptor>(::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP)));
  if (!socket_) throw std::runtime_error("loopback socket");
  sockaddr_in address = Loopback(0);
  int length = sizeof address;
  // Port 0 lets bind choose; getsockname reads the chosen port into address.
  if (::bind(ToSocket(socket_.get()), reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::getsockname(ToSocket(socket_.get()), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("loopback bind");
  }
  port_ = ntohs(address.sin_port);
  int size = 4 << 20;  // room for a burst of junk datagrams
  ::setsockopt(ToSocket(socket_.get()), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&size),
               sizeof size);
}

bool LoopbackSocket::SendTo(std::uint16_t port, std::span<const std::uint8_t> bytes) {
  const sockaddr_in to = Loopback(port);
  // Winsock takes char pointers and int lengths. SOCKET_ERROR (-1) never equals the size, so a
  // failure gives false.
  return ::sendto(ToSocket(socket_.get()), reinterpret_cast<const char*>(bytes.data()),
                  static_cast<int>(bytes.size()), 0, reinterpret_cast<const sockaddr*>(&to),
                  sizeof to) == static_cast<int>(bytes.size());
}

std::optional<LoopbackSocket::Datagram> LoopbackSocket::Receive(int timeout_ms) {
  if (!SocketReadable(socket_.get(), timeout_ms)) return std::nullopt;
  Datagram datagram;
  // 70000 bytes exceeds any UDP datagram, so none is cut short; the vector shrinks to the count
  // read.
  datagram.bytes.resize(70000);
  sockaddr_in source{};
  int length = sizeof source;
  const int got = ::recvfrom(
      ToSocket(socket_.get()), reinterpret_cast<char*>(datagram.bytes.data()),
      static_cast<int>(datagram.bytes.size()), 0, reinterpret_cast<sockaddr*>(&source), &length);
  // recvfrom returns SOCKET_ERROR, which is -1, on failure.
  if (got < 0) return std::nullopt;
  datagram.bytes.resize(static_cast<std::size_t>(got));
  datagram.sender_port = ntohs(source.sin_port);
  return datagram;
}

}  // namespace tessaly::test
