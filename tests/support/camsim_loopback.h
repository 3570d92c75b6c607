#pragma once

// Test helpers: a plain UDP socket on 127.0.0.1 and a fixture that runs the simulator on real
// loopback sockets (port 0) in a thread of the test process.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <sstream>
#include <thread>
#include <vector>

#include "tests/unit/support/test_system.h"
#include "tools/camsim/server.h"
#include "tools/camsim/simulator.h"

namespace tessaly::camsim::testing {

using Bytes = std::vector<std::uint8_t>;

// A plain UDP socket on 127.0.0.1 that receives bare datagrams.
class LoopbackSocket {
 public:
  void SendTo(std::uint16_t port, std::span<const std::uint8_t> bytes) {
    ASSERT_TRUE(socket_.SendTo(port, bytes));
  }

  // The next datagram, or nothing after timeout_ms.
  std::optional<Bytes> Receive(int timeout_ms = 5000) {
    auto datagram = socket_.Receive(timeout_ms);
    if (!datagram) return std::nullopt;
    return std::move(datagram->bytes);
  }

  // Every datagram that arrives until none has come for quiet_ms.
  std::vector<Bytes> ReceiveAll(int quiet_ms = 300) {
    std::vector<Bytes> all;
    while (auto datagram = Receive(quiet_ms)) all.push_back(std::move(*datagram));
    return all;
  }

 private:
  tessaly::test::LoopbackSocket socket_;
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
  std::uint64_t dropped_answers() const { return server_->dropped_answers(); }
  std::string errors() const { return errors_.str(); }

 private:
  std::ostringstream log_;
  std::ostringstream errors_;
  Simulator simulator_;
  std::optional<Server> server_;
  std::thread thread_;
};

}  // namespace tessaly::camsim::testing
