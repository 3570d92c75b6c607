#pragma once

// Test helpers: a plain UDP socket on 127.0.0.1 and a fixture that runs the simulator on real
// loopback sockets (port 0) in a thread of the test process.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <sstream>
#include <thread>
#include <vector>

#include "tools/camsim/server.h"
#include "tools/camsim/simulator.h"

namespace tessaly::camsim::testing {

using Bytes = std::vector<std::uint8_t>;

class LoopbackSocket {
 public:
  LoopbackSocket() : fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
    EXPECT_GE(fd_, 0);
    sockaddr_in local = Address(0);
    EXPECT_EQ(::bind(fd_, reinterpret_cast<const sockaddr*>(&local), sizeof local), 0);
    int size = 4 << 20;  // room for a burst of junk datagrams
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
  }
  ~LoopbackSocket() { ::close(fd_); }
  LoopbackSocket(const LoopbackSocket&) = delete;
  LoopbackSocket& operator=(const LoopbackSocket&) = delete;

  void SendTo(std::uint16_t port, std::span<const std::uint8_t> bytes) {
    const sockaddr_in to = Address(port);
    ASSERT_EQ(::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                       sizeof to),
              static_cast<ssize_t>(bytes.size()));
  }

  // The next datagram, or nothing after timeout_ms.
  std::optional<Bytes> Receive(int timeout_ms = 5000) {
    pollfd fd{fd_, POLLIN, 0};
    if (::poll(&fd, 1, timeout_ms) != 1) return std::nullopt;
    Bytes buffer(70000);
    const ssize_t length = ::recv(fd_, buffer.data(), buffer.size(), 0);
    if (length < 0) return std::nullopt;
    buffer.resize(static_cast<std::size_t>(length));
    return buffer;
  }

  // Every datagram that arrives until none has come for quiet_ms.
  std::vector<Bytes> ReceiveAll(int quiet_ms = 300) {
    std::vector<Bytes> all;
    while (auto datagram = Receive(quiet_ms)) all.push_back(std::move(*datagram));
    return all;
  }

 private:
  static sockaddr_in Address(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
  }

  int fd_;
};

// Runs a Server for the given cameras and faults on 127.0.0.1, ports chosen by the system.
class RunningSimulator {
 public:
  RunningSimulator(std::vector<SimulatedCamera> cameras, Faults faults = {},
                   std::string state_path = {})
      : simulator_(std::move(cameras), faults, 1234, &log_) {
    ServerOptions options;
    options.bind_address = {127, 0, 0, 1};
    options.search_port = 0;
    options.settings_port = 0;
    options.state_path = std::move(state_path);
    options.log = &log_;
    options.errors = &errors_;
    server_.emplace(simulator_, options);
    thread_ = std::thread([this] { server_->Run(); });
  }
  ~RunningSimulator() { StopAndJoin(); }

  void StopAndJoin() {
    if (!thread_.joinable()) return;
    server_->Stop();
    thread_.join();
  }

  std::uint16_t search_port() const { return server_->search_port(); }
  std::uint16_t settings_port() const { return server_->settings_port(); }
  // Read only after StopAndJoin().
  const Simulator& simulator() const { return simulator_; }
  std::string log() const { return log_.str(); }
  std::string errors() const { return errors_.str(); }

 private:
  std::ostringstream log_;
  std::ostringstream errors_;
  Simulator simulator_;
  std::optional<Server> server_;
  std::thread thread_;
};

}  // namespace tessaly::camsim::testing
