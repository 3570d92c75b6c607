#pragma once

// A UdpEndpoint that plays a script of arriving datagrams against a FakeClock.
//
// Each datagram has an arrival tick. A receive returns the next one that has arrived; otherwise it
// moves the clock on to the next arrival if that falls within its time-out, or by the whole
// time-out and returns 0. Datagrams longer than the buffer behave as on the real socket: the
// first capacity bytes are stored and ESocketError 10040 is thrown. Any other socket error can be
// scripted for the n-th receive. Every call is recorded in order.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/fake_clock.h"
#include "transport/net_exceptions.h"
#include "transport/socket_errors.h"
#include "transport/udp_endpoint.h"

namespace tessaly::test_support {

using Bytes = std::vector<std::uint8_t>;

inline Bytes BytesOf(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

class ScriptedEndpoint : public UdpEndpoint {
 public:
  struct Receive {
    std::int32_t capacity;
    std::int32_t timeout_ms;
    std::uint32_t tick;   // when the receive was called
    std::int32_t result;  // what it returned; -1 when it threw
  };

  explicit ScriptedEndpoint(FakeClock& clock) : clock_(clock) {}

  // A datagram that arrives at the given tick (ticks wrap; "arrived" means the signed difference
  // from now is not positive). Arrivals are kept in order of arrival.
  void ArriveAt(std::uint32_t tick, Bytes datagram) {
    const auto later = [&](const Pending& p) { return Signed(p.tick - tick) > 0; };
    pending_.insert(std::find_if(pending_.begin(), pending_.end(), later),
                    Pending{tick, std::move(datagram)});
  }
  // A datagram that arrives delay_ms after the next send.
  void AnswerAfterSend(std::uint32_t delay_ms, Bytes datagram) {
    answers_.push_back(Pending{delay_ms, std::move(datagram)});
  }
  // The receive with this 0-based number throws ESocketError(code) instead of receiving. A
  // pending error makes the socket readable, so a wait before that receive reports ready.
  void FailReceive(int receive_number, std::int32_t code) { failures_[receive_number] = code; }

  void SetActive(bool active) override {
    active_ = active;
    calls_.push_back(std::string("Active=") + (active ? "true" : "false"));
  }
  bool Active() const override { return active_; }
  void SetBroadcastEnabled(bool enabled) override {
    calls_.push_back(std::string("BroadcastEnabled=") + (enabled ? "true" : "false"));
  }
  void SetHost(const std::string& host) override { calls_.push_back("Host=" + host); }
  void SetPort(std::int32_t port) override { calls_.push_back("Port=" + std::to_string(port)); }

  void SendDatagram(const std::uint8_t* buffer, std::int32_t length) override {
    calls_.push_back("Send");
    sent_.emplace_back(buffer, buffer + length);
    for (Pending& answer : answers_) ArriveAt(clock_.Now() + answer.tick, std::move(answer.bytes));
    answers_.clear();
  }

  std::int32_t ReceiveDatagram(std::uint8_t* buffer, std::int32_t capacity,
                               std::int32_t timeout_ms) override {
    const int number = static_cast<int>(receives_.size());
    receives_.push_back(Receive{capacity, timeout_ms, clock_.Now(), -1});
    if (const auto failure = failures_.find(number); failure != failures_.end()) {
      throw ESocketError(failure->second);
    }
    if (pending_.empty() || !Arrived(pending_.front())) {
      const std::uint32_t wait = pending_.empty() ? 0 : pending_.front().tick - clock_.Now();
      if (pending_.empty() || wait > static_cast<std::uint32_t>(timeout_ms)) {
        clock_.Advance(static_cast<std::uint32_t>(timeout_ms));
        return receives_.back().result = 0;
      }
      clock_.Advance(wait);
    }
    const Bytes datagram = std::move(pending_.front().bytes);
    pending_.pop_front();
    const auto stored = std::min<std::size_t>(datagram.size(), static_cast<std::size_t>(capacity));
    std::copy_n(datagram.begin(), stored, buffer);
    if (datagram.size() > stored) throw ESocketError(kWsaEMsgSize);
    return receives_.back().result = static_cast<std::int32_t>(datagram.size());
  }

  // Moves the clock on to the next arrival when it falls within the time-out, else by the whole
  // time-out. Recorded in waits().
  bool WaitForDatagram(std::int32_t timeout_ms) override {
    waits_.push_back(timeout_ms);
    wait_ticks_.push_back(clock_.Now());
    if (failures_.count(static_cast<int>(receives_.size())) != 0) return true;
    if (pending_.empty() || !Arrived(pending_.front())) {
      const std::uint32_t wait = pending_.empty() ? 0 : pending_.front().tick - clock_.Now();
      if (pending_.empty() || wait > static_cast<std::uint32_t>(timeout_ms)) {
        clock_.Advance(static_cast<std::uint32_t>(timeout_ms));
        return false;
      }
      clock_.Advance(wait);
    }
    return true;
  }

  int DiscardPendingDatagrams(int max_datagrams) override {
    calls_.push_back("Discard");
    int dropped = 0;
    while (dropped < max_datagrams && !pending_.empty() && Arrived(pending_.front())) {
      pending_.pop_front();
      ++dropped;
    }
    return dropped;
  }

  // Property settings, Discard and Send, in call order (receives are in receives()).
  const std::vector<std::string>& calls() const { return calls_; }
  const std::vector<Bytes>& sent() const { return sent_; }
  const std::vector<Receive>& receives() const { return receives_; }
  const std::vector<std::int32_t>& waits() const { return waits_; }
  // When each wait was called.
  const std::vector<std::uint32_t>& wait_ticks() const { return wait_ticks_; }
  std::size_t pending() const { return pending_.size(); }

 private:
  struct Pending {
    std::uint32_t tick;
    Bytes bytes;
  };

  static std::int32_t Signed(std::uint32_t difference) {
    return static_cast<std::int32_t>(difference);
  }
  bool Arrived(const Pending& p) const { return Signed(p.tick - clock_.Now()) <= 0; }

  FakeClock& clock_;
  bool active_ = false;
  std::deque<Pending> pending_;
  std::vector<Pending> answers_;
  std::map<int, std::int32_t> failures_;
  std::vector<std::string> calls_;
  std::vector<Bytes> sent_;
  std::vector<Receive> receives_;
  std::vector<std::int32_t> waits_;
  std::vector<std::uint32_t> wait_ticks_;
};

}  // namespace tessaly::test_support
