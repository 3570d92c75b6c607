/*
 * Stands in for the socket stack in tests: each call appends one line of text to calls, and
 * results come from the public script fields. A failing call returns -1 and stores its code, which
 * LastError() then gives back. A send that succeeds moves the queued answers onto incoming, which
 * ReceiveFrom pops in order and Wait reports as ready. FakeSharedStack installs a factory that
 * builds a fresh FakeSocketStack on each request, keeps a pointer to the newest one, and puts the
 * previous factory back when it is destroyed.
 */
#pragma once

// A socket stack that records every call as a line of text and answers from a script.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "transport/net_component.h"
#include "transport/net_exceptions.h"
#include "transport/socket_stack.h"

namespace tessaly::testing {

class FakeSocketStack : public TSocketStack {
 public:
  // The script. A result of -1 sets LastError() to the matching error code.
  bool fail_create = false;
  // Shared by SetSocketOption and GetSocketOption: a -1 here makes both fail with option_error.
  std::int32_t option_result = 0;
  std::int32_t option_error = 0;
  // What reading SO_RCVBUF gives: the last size set, doubled as Linux does, capped here.
  std::int32_t receive_buffer_cap = 1 << 30;
  std::optional<std::int32_t> send_result;  // unset: every byte is sent
  std::int32_t send_error = 0;
  std::optional<std::int32_t> wait_result;  // unset: ready while a datagram is queued
  std::int32_t receive_error = 0;           // non-zero: the next receive fails with it
  std::deque<std::vector<std::uint8_t>> incoming;
  // Moved to the end of incoming by the next send that succeeds: answers to it, which the
  // exchanges' drop of stale datagrams before sending cannot take.
  std::deque<std::vector<std::uint8_t>> answers;
  // A host missing from this map fails the lookup with lookup_error.
  std::map<std::string, Ipv4Address> hosts;
  std::int32_t lookup_error = 11001;
  // Names missing from this map give index 0.
  std::map<std::string, std::uint32_t> interfaces;

  std::vector<std::string> calls;

  std::int32_t CloseSocket(TSocketDescriptor socket) override {
    calls.push_back("close " + std::to_string(socket));
    return 0;
  }

  std::int32_t LookupHostAddress(const std::string& host, Ipv4Address& address) override {
    calls.push_back("lookup " + host);
    const auto found = hosts.find(host);
    if (found == hosts.end()) return Fail(lookup_error);
    address = found->second;
    return 0;
  }

  std::int32_t ReceiveFrom(TSocketDescriptor socket, void* buffer, std::int32_t capacity,
                           std::int32_t, std::string& sender_address,
                           std::int32_t& sender_port) override {
    calls.push_back("recvfrom " + std::to_string(socket) + " " + std::to_string(capacity));
    // std::exchange clears the scripted error, so only one receive fails with it.
    if (receive_error != 0) return Fail(std::exchange(receive_error, 0));
    if (incoming.empty()) return Fail(10035);
    const auto datagram = incoming.front();
    incoming.pop_front();
    const auto size = static_cast<std::int32_t>(datagram.size());
    // An oversized datagram is still consumed. With 600 bytes and a capacity of 512, the first 512
    // bytes are stored, -1 is returned and LastError() gives 10040.
    std::copy_n(datagram.begin(), std::min(size, capacity), static_cast<std::uint8_t*>(buffer));
    // Every datagram appears to come from the same fixed sender.
    sender_address = "192.168.1.50";
    sender_port = 15500;
    return size > capacity ? Fail(10040) : size;
  }

  std::int32_t Wait(TSocketSets& sets, std::int32_t timeout_ms) override {
    // Only the first read socket is logged, and the read set must hold at least one socket.
    calls.push_back("wait " + std::to_string(sets.read.at(0)) + " " + std::to_string(timeout_ms));
    if (wait_result) return *wait_result;
    // With nothing queued, the read set is emptied so the caller counts 0 ready sockets.
    if (incoming.empty()) sets.read.clear();
    return static_cast<std::int32_t>(sets.read.size());
  }

  std::int32_t SendTo(TSocketDescriptor socket, const void*, std::int32_t length, std::int32_t,
                      const std::string& address_text, std::int32_t port,
                      std::uint32_t interface_index) override {
    calls.push_back("sendto " + std::to_string(socket) + " " + std::to_string(length) + " " +
                    address_text + ":" + std::to_string(port) + " if " +
                    std::to_string(interface_index));
    // A failing send returns before the answers move, so they wait for a send that succeeds.
    if (send_result && *send_result == -1) return Fail(send_error);
    incoming.insert(incoming.end(), answers.begin(), answers.end());
    answers.clear();
    // A scripted result other than -1 is returned as is, for example a short send.
    return send_result ? *send_result : length;
  }

  std::int32_t SetSocketOption(TSocketDescriptor socket, std::int32_t level, std::int32_t option,
                               const void* value, std::int32_t length) override {
    std::int32_t number = 0;
    // Only int-sized values are logged; any other length is logged as 0.
    if (length == sizeof number) std::memcpy(&number, value, sizeof number);
    calls.push_back("setsockopt " + std::to_string(socket) + " " + std::to_string(level) + " " +
                    std::to_string(option) + " " + std::to_string(number));
    if (option_result == -1) return Fail(option_error);
    // The size is halved against the cap, then doubled. Setting 262144 under the default cap reads
    // back 524288. With a cap of 300000, min(262144, 150000) * 2 reads back 300000.
    if (option == kSoRcvBuf) receive_buffer_ = std::min(number, receive_buffer_cap / 2) * 2;
    return option_result;
  }

  std::int32_t GetSocketOption(TSocketDescriptor socket, std::int32_t level, std::int32_t option,
                               void* value, std::int32_t& length) override {
    calls.push_back("getsockopt " + std::to_string(socket) + " " + std::to_string(level) + " " +
                    std::to_string(option));
    if (option_result == -1) return Fail(option_error);
    // Only SO_RCVBUF can be read, and only into a buffer that holds an int32; anything else fails
    // with 10042.
    if (option != kSoRcvBuf || length < static_cast<std::int32_t>(sizeof receive_buffer_)) {
      return Fail(10042);
    }
    std::memcpy(value, &receive_buffer_, sizeof receive_buffer_);
    length = sizeof receive_buffer_;
    return 0;
  }

  TSocketDescriptor CreateSocket(std::int32_t type, std::int32_t protocol) override {
    calls.push_back("socket " + std::to_string(type) + " " + std::to_string(protocol));
    if (fail_create) throw EInvalidSocket();
    // Each stack numbers its descriptors from 100 upward.
    return next_socket_++;
  }

  std::int32_t Shutdown(TSocketDescriptor socket, std::int32_t how) override {
    calls.push_back("shutdown " + std::to_string(socket) + " " + std::to_string(how));
    return 0;
  }

  std::uint32_t InterfaceIndex(const std::string& name) override {
    calls.push_back("ifindex " + name);
    const auto found = interfaces.find(name);
    return found == interfaces.end() ? 0 : found->second;
  }

  std::int32_t LastError() override {
    ++last_error_reads;
    return last_error_;
  }

  // Counts LastError() calls, so a test can check whether the error code was queried.
  int last_error_reads = 0;

 private:
  std::int32_t Fail(std::int32_t code) {
    last_error_ = code;
    return -1;
  }

  TSocketDescriptor next_socket_ = 100;
  // The value reported until a SetSocketOption on SO_RCVBUF changes it.
  std::int32_t receive_buffer_ = 212992;
  std::int32_t last_error_ = 0;
};

// Makes the shared stack a FakeSocketStack for the life of the object.
class FakeSharedStack {
 public:
  FakeSharedStack()
      : previous_(SetSocketStackClass([this] {
          // Runs each time the shared stack is created, so latest_ always points at the newest
          // stack.
          auto stack = std::make_unique<FakeSocketStack>();
          latest_ = stack.get();
          return stack;
        })) {}
  // Restoring the previous factory undoes the swap made in the constructor.
  ~FakeSharedStack() { SetSocketStackClass(std::move(previous_)); }
  FakeSharedStack(const FakeSharedStack&) = delete;
  FakeSharedStack& operator=(const FakeSharedStack&) = delete;

  // The stack made most recently.
  FakeSocketStack& stack() const { return *latest_; }

 private:
  // Null until the factory first runs; stack() dereferences it without a check.
  FakeSocketStack* latest_ = nullptr;
  TSocketStackClass previous_;
};

}  // namespace tessaly::testing
