/*
 * Tests an endpoint wrapper and a clock wrapper that split long waits into slices of at most
 * kResponsiveSliceMs and call a pump callback between slices. A scripted endpoint releases
 * datagrams at set fake-clock times, so elapsed time, the waits passed inward and the pump count
 * can be checked exactly. The clock starts just below the 32-bit wrap, and elapsed time is always
 * taken as an unsigned difference.
 */
#include "ui/responsive_wait.h"

#include <gtest/gtest.h>

#include "tests/support/fake_clock.h"
#include "tests/support/scripted_endpoint.h"

namespace tessaly {
namespace {

using test_support::BytesOf;
using test_support::FakeClock;
using test_support::ScriptedEndpoint;

struct Fixture {
  // Starting 16 ticks before the wrap makes the waits below cross it.
  FakeClock clock{0xFFFFFFF0u};  // waits cross the tick wrap
  ScriptedEndpoint inner{clock};
  int pumps = 0;
  ResponsiveEndpoint endpoint{inner, clock, [this] { ++pumps; }};
};

TEST(ResponsiveEndpoint, WaitsTheWholeTimeOutInSlicesWithPumpsBetween) {
  Fixture f;
  std::uint8_t buffer[64];
  const std::uint32_t start = f.clock.Now();
  EXPECT_EQ(f.endpoint.ReceiveDatagram(buffer, sizeof buffer, 500), 0);
  EXPECT_EQ(f.clock.Now() - start, 500u);
  // One pump falls between each pair of slices, so there are at least as many pumps as slices
  // minus one.
  EXPECT_GE(f.pumps, 500 / static_cast<int>(kResponsiveSliceMs) - 1);
  // Nothing arrived, so the inner endpoint was never asked to receive.
  EXPECT_TRUE(f.inner.receives().empty());
  for (const std::int32_t wait : f.inner.waits()) {
    EXPECT_LE(wait, static_cast<std::int32_t>(kResponsiveSliceMs));
  }
}

TEST(ResponsiveEndpoint, ReturnsADatagramAsSoonAsItArrives) {
  Fixture f;
  f.inner.ArriveAt(f.clock.Now() + 130, BytesOf("hello"));
  std::uint8_t buffer[64];
  const std::uint32_t start = f.clock.Now();
  EXPECT_EQ(f.endpoint.ReceiveDatagram(buffer, sizeof buffer, 500), 5);
  EXPECT_EQ(f.clock.Now() - start, 130u);
}

TEST(ResponsiveEndpoint, AnEmptyDatagramEndsTheReceiveAtOnce) {
  Fixture f;
  f.inner.ArriveAt(f.clock.Now() + 130, {});
  f.inner.ArriveAt(f.clock.Now() + 300, BytesOf("next"));
  std::uint8_t buffer[64];
  const std::uint32_t start = f.clock.Now();
  EXPECT_EQ(f.endpoint.ReceiveDatagram(buffer, sizeof buffer, 500), 0);
  EXPECT_EQ(f.clock.Now() - start, 130u);
  // The empty datagram ends the call at 130, and the one due at 300 stays queued.
  EXPECT_EQ(f.inner.pending(), 1u);
}

TEST(ResponsiveEndpoint, ZeroPollsOnceAndErrorsPassThrough) {
  Fixture f;
  std::uint8_t buffer[4];
  // A time-out of 0 makes a single zero wait and no pump.
  EXPECT_EQ(f.endpoint.ReceiveDatagram(buffer, sizeof buffer, 0), 0);
  EXPECT_EQ(f.inner.waits(), std::vector<std::int32_t>{0});
  EXPECT_EQ(f.pumps, 0);

  f.inner.ArriveAt(f.clock.Now(), BytesOf("too long"));
  EXPECT_THROW(f.endpoint.ReceiveDatagram(buffer, sizeof buffer, 100), ESocketError);
}

TEST(ResponsiveClock, SleepsAsLongAsAskedAndPumps) {
  FakeClock clock(0xFFFFFFF0u);
  int pumps = 0;
  ResponsiveClock responsive(clock, [&] { ++pumps; });
  const std::uint32_t start = clock.Now();
  responsive.Sleep(50);
  EXPECT_EQ(clock.Now() - start, 50u);
  EXPECT_EQ(pumps, 2);
  responsive.Sleep(0);
  EXPECT_EQ(clock.Now() - start, 50u);
}

}  // namespace
}  // namespace tessaly
