// TApplication::WaitForSocket on every backend, over a real socket on the loopback interface and
// the transport's readiness watch of it: a datagram ends the wait, events end it after they are
// dispatched, the time-out ends it and not sooner, and user input stays blocked through it.

#include <chrono>
#include <cstdint>
#include <vector>

#include "tests/toolkit/conformance/conformance.h"
#include "tests/unit/support/test_system.h"
#include "transport/udp_client.h"
#include "ui/toolkit/std_controls.h"

namespace tessaly::testing_toolkit {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int32_t kLongWaitMs = 5000;  // reached only when the wait misses its wake-up

std::int64_t MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

class SocketWaitTest : public ConformanceTest {
 protected:
  void SetUp() override {
    ConformanceTest::SetUp();
    button_ = form->Create<TSkinButton>("cmdFind");
    button_->SetBounds(10, 40, 96, 23);
    button_->SetCaption("&Find");
    button_->OnClick = [this](TObject*) { log.push_back("click"); };
    ASSERT_TRUE(driver.ShowActive(*form));
    driver.Settle();

    // The client's socket gets its port at its first send; the peer learns it from that.
    client_.SetHost("127.0.0.1");
    client_.SetPort(peer_.port());
    const std::vector<std::uint8_t> hello{'h', 'i'};
    client_.SendDatagram(hello.data(), 2);
    const auto got = peer_.Receive(kLongWaitMs);
    ASSERT_TRUE(got.has_value());
    client_port_ = got->sender_port;
    ASSERT_NE(client_.WatchReadable().Handle(), kNoWaitSocket);
  }

  // One step on the socket (through a readiness watch for this wait only, as the window's waiter
  // takes it) or, with watch false, on the events alone.
  SocketWaitEnd WaitOnce(bool watch, std::int32_t timeout_ms) {
    if (!watch) return Application().WaitForSocket(WaitableSocket{}, timeout_ms);
    const ReadinessWatch readiness = client_.WatchReadable();
    const WaitableSocket socket{readiness.Handle(),
                                [this](std::int32_t ms) { return client_.WaitForDatagram(ms); }};
    return Application().WaitForSocket(socket, timeout_ms);
  }

  // Waits again after events until the socket or the time-out ends it, as the window does.
  SocketWaitEnd WaitPastEvents(bool watch, std::int32_t timeout_ms) {
    const auto start = Clock::now();
    for (;;) {
      const auto left = timeout_ms - MsSince(start);
      const SocketWaitEnd end = WaitOnce(watch, static_cast<std::int32_t>(left < 0 ? 0 : left));
      if (end != SocketWaitEnd::kEvents) return end;
    }
  }

  test::LoopbackSocket peer_;
  TUdpClient client_;
  std::uint16_t client_port_ = 0;
  TSkinButton* button_ = nullptr;
};

TEST_F(SocketWaitTest, ADatagramEndsTheWait) {
  // Already waiting when the wait starts, and arriving after nothing came.
  const std::vector<std::uint8_t> answer{'a', 'c', 'k'};
  ASSERT_TRUE(peer_.SendTo(client_port_, answer));
  auto start = Clock::now();
  EXPECT_EQ(WaitPastEvents(true, kLongWaitMs), SocketWaitEnd::kReadable);
  EXPECT_LT(MsSince(start), kLongWaitMs);
  std::uint8_t buffer[16];
  EXPECT_EQ(client_.ReceiveDatagram(buffer, sizeof buffer, 0), 3);

  EXPECT_EQ(WaitPastEvents(true, 50), SocketWaitEnd::kTimedOut);
  ASSERT_TRUE(peer_.SendTo(client_port_, answer));
  start = Clock::now();
  EXPECT_EQ(WaitPastEvents(true, kLongWaitMs), SocketWaitEnd::kReadable);
  EXPECT_LT(MsSince(start), kLongWaitMs);
}

TEST_F(SocketWaitTest, TheTimeOutEndsTheWaitAndNotSooner) {
  for (const bool watch : {true, false}) {
    const auto start = Clock::now();
    EXPECT_EQ(WaitPastEvents(watch, 120), SocketWaitEnd::kTimedOut);
    // A millisecond of rounding between the backend's timer and this clock.
    EXPECT_GE(MsSince(start), 119);
  }
  const auto start = Clock::now();
  EXPECT_NE(WaitOnce(true, 0), SocketWaitEnd::kReadable);
  EXPECT_LT(MsSince(start), kLongWaitMs);
}

TEST_F(SocketWaitTest, EventsAreDispatchedDuringTheWaitAndEndIt) {
  driver.QueueClick(*button_);
  const auto start = Clock::now();
  EXPECT_EQ(WaitPastEvents(true, 300), SocketWaitEnd::kTimedOut);
  EXPECT_EQ(log, std::vector<std::string>{"click"});

  driver.QueueClick(*button_);
  std::vector<SocketWaitEnd> ends;
  while (log.size() < 2 && MsSince(start) < kLongWaitMs)
    ends.push_back(WaitOnce(true, kLongWaitMs));
  EXPECT_EQ(log.size(), 2u);
  ASSERT_FALSE(ends.empty());
  EXPECT_EQ(ends.back(), SocketWaitEnd::kEvents);
}

TEST_F(SocketWaitTest, UserInputStaysBlockedThroughTheWait) {
  {
    UserInputBlock block;
    driver.QueueClick(*button_);
    EXPECT_EQ(WaitPastEvents(true, 300), SocketWaitEnd::kTimedOut);
    EXPECT_TRUE(log.empty());
  }
  // Dropped, not put off until the block ends.
  driver.Settle();
  EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace tessaly::testing_toolkit
