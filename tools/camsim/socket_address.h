#pragma once

// An address and port to and from the system's IPv4 socket address. POSIX and Winsock name the
// fields of their sockaddr_in alike, so both backends share these with their own type; the
// address and the port are in network byte order in either.

#include <cstdint>
#include <cstring>

#include "tools/camsim/simulator.h"

namespace tessaly::camsim {

template <typename SockaddrIn>
SockaddrIn ToSockaddrIn(int family, const Ipv4Address& address, std::uint16_t port) {
  SockaddrIn result{};
  result.sin_family = static_cast<decltype(result.sin_family)>(family);
  const std::uint8_t port_bytes[2] = {static_cast<std::uint8_t>(port >> 8),
                                      static_cast<std::uint8_t>(port & 0xFF)};
  static_assert(sizeof result.sin_port == sizeof port_bytes);
  std::memcpy(&result.sin_port, port_bytes, sizeof port_bytes);
  static_assert(sizeof result.sin_addr == std::tuple_size_v<Ipv4Address>);
  std::memcpy(&result.sin_addr, address.data(), address.size());
  return result;
}

template <typename SockaddrIn>
Peer ToPeer(const SockaddrIn& address) {
  Peer peer;
  std::memcpy(peer.address.data(), &address.sin_addr, peer.address.size());
  std::uint8_t port_bytes[2];
  std::memcpy(port_bytes, &address.sin_port, sizeof port_bytes);
  peer.port = static_cast<std::uint16_t>(port_bytes[0] << 8 | port_bytes[1]);
  return peer;
}

}  // namespace tessaly::camsim
