#include "ui/window_waiter.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "protocol/camera_search.h"
#include "protocol/settings_write.h"
#include "tests/support/fake_clock.h"
#include "tests/support/scripted_endpoint.h"
#include "tests/unit/exchanges/respond.h"

namespace tessaly {
namespace {

using test_support::BytesOf;
using test_support::FakeClock;
using test_support::ScriptedEndpoint;

struct Fixture {
  FakeClock clock{0xFFFFFFF0u};  // waits cross the tick wrap
  ScriptedEndpoint inner{clock};
  int pumps = 0;
  WindowWaiter waiter{inner, clock, WindowWaits{[this] { ++pumps; }, {}}};
};

TEST(WindowWaiter, WaitsUntilTheDeadlineInSlicesWithPumpsBetween) {
  Fixture f;
  const std::uint32_t start = f.clock.Now();
  EXPECT_EQ(f.waiter.WaitUntil(start + 500), WaitEnd::kDeadline);
  EXPECT_EQ(f.clock.Now() - start, 500u);
  EXPECT_GE(f.pumps, 500 / static_cast<int>(kResponsiveSliceMs) - 1);
  EXPECT_TRUE(f.inner.receives().empty());
  for (const std::int32_t wait : f.inner.waits()) {
    EXPECT_LE(wait, static_cast<std::int32_t>(kResponsiveSliceMs));
  }
}

// A datagram ends the wait as soon as it arrives, an empty one too; the wait reads nothing.
TEST(WindowWaiter, ADatagramEndsTheWaitAsSoonAsItArrives) {
  for (const auto& datagram : {BytesOf("hello"), test_support::Bytes{}}) {
    Fixture f;
    f.inner.ArriveAt(f.clock.Now() + 130, datagram);
    const std::uint32_t start = f.clock.Now();
    EXPECT_EQ(f.waiter.WaitUntil(start + 500), WaitEnd::kReadable);
    EXPECT_EQ(f.clock.Now() - start, 130u);
    EXPECT_EQ(f.inner.pending(), 1u);
    EXPECT_TRUE(f.inner.receives().empty());
  }
}

TEST(WindowWaiter, ADeadlineThatHasComeLooksAtTheSocketOnce) {
  Fixture f;
  const std::uint32_t start = f.clock.Now();
  EXPECT_EQ(f.waiter.WaitUntil(start - 5), WaitEnd::kDeadline);
  EXPECT_EQ(f.inner.waits(), std::vector<std::int32_t>{0});
  EXPECT_EQ(f.pumps, 0);
  f.inner.ArriveAt(start, BytesOf("here"));
  EXPECT_EQ(f.waiter.WaitUntil(start), WaitEnd::kReadable);
  EXPECT_EQ(f.clock.Now(), start);
}

TEST(WindowWaiter, PausesAsLongAsAskedAndPumps) {
  Fixture f;
  const std::uint32_t start = f.clock.Now();
  f.waiter.PauseUntil(start + 50);
  EXPECT_EQ(f.clock.Now() - start, 50u);
  EXPECT_EQ(f.pumps, 2);
  f.waiter.PauseUntil(start);
  EXPECT_EQ(f.clock.Now() - start, 50u);
}

// The window's wait on the socket and its events, against the fake clock: events come at
// scripted ticks and end the step they fall in.
class FakeWindow {
 public:
  explicit FakeWindow(FakeClock& clock) : clock_(clock) {}

  struct Step {
    std::intptr_t socket;
    std::int32_t timeout_ms;
  };

  void EventAt(std::uint32_t tick) { events_.push_back(tick); }
  const std::vector<Step>& steps() const { return steps_; }

  WindowWaits Waits() {
    return WindowWaits{[this] { ++pumps; },
                       [this](const WaitableSocket& socket, std::int32_t timeout_ms) {
                         return Wait(socket, timeout_ms);
                       }};
  }
  int pumps = 0;

 private:
  SocketWaitEnd Wait(const WaitableSocket& socket, std::int32_t timeout_ms) {
    steps_.push_back(Step{socket.handle, timeout_ms});
    std::int32_t until_event = timeout_ms + 1;
    if (!events_.empty()) {
      until_event = static_cast<std::int32_t>(events_.front() - clock_.Now());
      if (until_event < 0) until_event = 0;
    }
    const std::int32_t step = std::min(timeout_ms, until_event);
    if (socket.handle != kNoWaitSocket && socket.wait_alone(step)) return SocketWaitEnd::kReadable;
    if (socket.handle == kNoWaitSocket) clock_.Advance(static_cast<std::uint32_t>(step));
    if (step == until_event) {
      events_.pop_front();
      return SocketWaitEnd::kEvents;
    }
    return SocketWaitEnd::kTimedOut;
  }

  FakeClock& clock_;
  std::deque<std::uint32_t> events_;
  std::vector<Step> steps_;
};

// A scripted endpoint whose socket the window can watch. Counts the watches still open.
class WatchableEndpoint : public ScriptedEndpoint {
 public:
  using ScriptedEndpoint::ScriptedEndpoint;
  ReadinessWatch WatchReadable() override {
    ++open_watches;
    return ReadinessWatch(7, [this] { --open_watches; });
  }
  int open_watches = 0;
};

struct WindowFixture {
  FakeClock clock{0xFFFFFF00u};
  WatchableEndpoint inner{clock};
  FakeWindow window{clock};
};

TEST(WindowWaiterOnTheWindow, SleepsInOneStepOnTheSocketAndTheEvents) {
  WindowFixture f;
  WindowWaiter waiter(f.inner, f.clock, f.window.Waits());
  const std::uint32_t start = f.clock.Now();
  EXPECT_EQ(waiter.WaitUntil(start + 500), WaitEnd::kDeadline);
  EXPECT_EQ(f.clock.Now() - start, 500u);
  ASSERT_EQ(f.window.steps().size(), 1u);
  EXPECT_EQ(f.window.steps()[0].socket, 7);
  EXPECT_EQ(f.window.steps()[0].timeout_ms, 500);
  EXPECT_EQ(f.window.pumps, 0);
  EXPECT_EQ(f.inner.open_watches, 0);
}

TEST(WindowWaiterOnTheWindow, EventsEndAStepAndTheWaitGoesOnForTheTimeLeft) {
  WindowFixture f;
  WindowWaiter waiter(f.inner, f.clock, f.window.Waits());
  const std::uint32_t start = f.clock.Now();
  f.window.EventAt(start + 100);
  f.window.EventAt(start + 250);
  f.inner.ArriveAt(start + 400, BytesOf("hello"));
  EXPECT_EQ(waiter.WaitUntil(start + 500), WaitEnd::kReadable);
  EXPECT_EQ(f.clock.Now() - start, 400u);
  std::vector<std::int32_t> timeouts;
  for (const auto& step : f.window.steps()) timeouts.push_back(step.timeout_ms);
  EXPECT_EQ(timeouts, (std::vector<std::int32_t>{500, 400, 250}));
  // The watch has ended before the exchange reads the datagram.
  EXPECT_EQ(f.inner.open_watches, 0);
}

TEST(WindowWaiterOnTheWindow, ASocketItCannotWatchIsWaitedOnInSlices) {
  FakeClock clock;
  ScriptedEndpoint inner{clock};
  FakeWindow window{clock};
  WindowWaiter waiter(inner, clock, window.Waits());
  EXPECT_EQ(waiter.WaitUntil(clock.Now() + 200), WaitEnd::kDeadline);
  EXPECT_TRUE(window.steps().empty());
  EXPECT_EQ(window.pumps, 200 / static_cast<int>(kResponsiveSliceMs) - 1);
}

TEST(WindowWaiterOnTheWindow, PausesAsLongAsAskedThroughEvents) {
  WindowFixture f;
  WindowWaiter waiter(f.inner, f.clock, f.window.Waits());
  const std::uint32_t start = f.clock.Now();
  f.window.EventAt(start + 20);
  waiter.PauseUntil(start + 50);
  EXPECT_EQ(f.clock.Now() - start, 50u);
  ASSERT_EQ(f.window.steps().size(), 2u);
  EXPECT_EQ(f.window.steps()[0].socket, kNoWaitSocket);
  EXPECT_EQ(f.window.steps()[1].timeout_ms, 30);
  EXPECT_TRUE(f.clock.sleeps().empty());
}

// The search and the settings write through the window's waiter: the same answers, read in the
// same order, and no wait that runs on past the operation's time-out.
TEST(WindowWaiterOnTheWindow, TheSearchEndsAtItsTimeOut) {
  WindowFixture f;
  WindowWaiter waiter(f.inner, f.clock, f.window.Waits());
  f.inner.AnswerAfterSend(30, test_support::RespondDatagram("first"));
  f.inner.AnswerAfterSend(999, test_support::RespondDatagram("last in time"));
  f.inner.AnswerAfterSend(1050, test_support::RespondDatagram("late"));
  auto table = std::make_unique<CameraTable>();

  const std::uint32_t start = f.clock.Now();
  SearchCameras(f.inner, f.clock, waiter, 1, *table);
  const std::uint32_t elapsed = f.clock.Now() - start;

  EXPECT_GT(elapsed, 1000u);
  EXPECT_LE(elapsed, 1001u);
  ASSERT_EQ(table->count, 2);
  EXPECT_EQ(table->records[1].camera_description(), "last in time");
  EXPECT_EQ(f.inner.pending(), 1u);  // the late answer waits for the next exchange
}

// A time-out of 0 cuts nothing from the first receive after the send: an answer a few
// milliseconds later is taken, as the exchange alone takes it; the waits after it are cut.
TEST(WindowWaiterOnTheWindow, WithATimeOutOf0TheFirstReceiveKeepsItsWholeWait) {
  WindowFixture f;
  WindowWaiter waiter(f.inner, f.clock, f.window.Waits());
  const ParameterDatagram datagram(MacAddress{0x02, 0x00, 0x5E, 0x10, 0x20, 0x30});
  const auto ack = MakeAck(datagram.mac_address());
  const test_support::Bytes ack_bytes(ack.begin(), ack.end());

  // Every run starts afresh: no answer waits the whole 100 ms, an answer ends the wait.
  for (const std::uint32_t delay : {2u, 60u, 99u}) {
    SCOPED_TRACE(delay);
    f.inner.AnswerAfterSend(delay, ack_bytes);
    const std::uint32_t start = f.clock.Now();
    EXPECT_TRUE(WriteSettings(f.inner, f.clock, waiter, 0, datagram).acknowledged);
    EXPECT_EQ(f.clock.Now() - start, delay);
  }
  std::uint32_t start = f.clock.Now();
  EXPECT_FALSE(WriteSettings(f.inner, f.clock, waiter, 0, datagram).acknowledged);
  EXPECT_EQ(f.clock.Now() - start, static_cast<std::uint32_t>(kAckReceiveWaitMs));

  // A search gets its first 500 ms receive; the answer after it is left for the next exchange.
  f.inner.AnswerAfterSend(300, test_support::RespondDatagram("slow"));
  f.inner.AnswerAfterSend(302, test_support::RespondDatagram("slower"));
  auto table = std::make_unique<CameraTable>();
  start = f.clock.Now();
  SearchCameras(f.inner, f.clock, waiter, 0, *table);
  EXPECT_LE(f.clock.Now() - start, 301u);
  ASSERT_EQ(table->count, 1);
  EXPECT_EQ(table->records[0].camera_description(), "slow");
}

// A sender faster than the reader: the socket never runs dry, so no wait ever sleeps. The
// window's events are dispatched all the same, and the answer after the storm is listed.
TEST(WindowWaiterOnTheWindow, EventsAreHandledWhileDatagramsKeepArriving) {
  WindowFixture f;
  // Stretches of ticks in which the window could handle its events: a pump, a wait.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> handled;
  WindowWaits waits{[&] { handled.emplace_back(f.clock.Now(), f.clock.Now()); },
                    [&](const WaitableSocket& socket, std::int32_t timeout_ms) {
                      const std::uint32_t from = f.clock.Now();
                      const SocketWaitEnd end = f.window.Waits().wait(socket, timeout_ms);
                      handled.emplace_back(from, f.clock.Now());
                      return end;
                    }};
  WindowWaiter waiter(f.inner, f.clock, waits);
  // One junk datagram every millisecond for 300 ms; reading one takes longer than that, so the
  // reader is busy for over a second.
  for (std::uint32_t at = 0; at < 300; ++at) f.inner.AnswerAfterSend(at, {0x55, 0xAA});
  f.inner.AnswerAfterSend(1800, test_support::RespondDatagram("after the storm"));
  f.clock.SetAdvancePerRead(1);
  auto table = std::make_unique<CameraTable>();

  const std::uint32_t start = f.clock.Now();
  const SearchSummary summary = SearchCameras(f.inner, f.clock, waiter, 2, *table);
  const std::uint32_t end = f.clock.Now();

  EXPECT_GT(summary.ignored, 100);
  ASSERT_EQ(table->count, 1);
  EXPECT_EQ(table->records[0].camera_description(), "after the storm");
  EXPECT_LE(end - start, 2000u + 10u);
  handled.emplace(handled.begin(), start, start);
  handled.emplace_back(end, end);
  std::uint32_t longest = 0;
  for (std::size_t i = 1; i < handled.size(); ++i) {
    longest = std::max(longest, handled[i].first - handled[i - 1].second);
  }
  EXPECT_LE(longest, 50u) << handled.size() << " dispatches";
}

}  // namespace
}  // namespace tessaly
