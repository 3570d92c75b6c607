/*
 * Tests for WriteSettings, which broadcasts a ParameterDatagram and then waits for a camera's
 * acknowledgement. A ScriptedEndpoint answers at set times after the send, and a FakeClock stands
 * in for the tick count. Each test inspects the returned SettingsWriteOutcome, the calls made on
 * the endpoint and the clock. The table-driven cases pin down the rule that only the first 22
 * bytes gathered after the send decide the result, however they were split across receives. Other
 * tests cover datagrams queued before the send, late search answers, oversized datagrams, socket
 * errors, tick wrap-around and very large time-outs.
 */
#include "protocol/settings_write.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "protocol/exchange_common.h"
#include "tests/support/fake_clock.h"
#include "tests/support/scripted_endpoint.h"
#include "tests/unit/exchanges/respond.h"
#include "transport/net_exceptions.h"

namespace tessaly {
namespace {

using test_support::Bytes;
using test_support::FakeClock;
using test_support::ScriptedEndpoint;

constexpr MacAddress kCamera{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
constexpr MacAddress kOtherCamera{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5F};

// Copies the fixed-size AckDatagram into a Bytes vector so it can be scripted, sliced or joined.
// The slicing below treats it as 16 leading bytes followed by the six MAC bytes, 22 in all.
Bytes Ack(const MacAddress& mac) {
  const AckDatagram ack = MakeAck(mac);
  return Bytes(ack.begin(), ack.end());
}

Bytes Join(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes Slice(const Bytes& bytes, std::size_t from, std::size_t count) {
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
               bytes.begin() + static_cast<std::ptrdiff_t>(from + count));
}

// The two nonzero bytes make the datagram differ from a freshly built one, so the comparison with
// what was sent checks the whole contents.
ParameterDatagram Datagram() {
  ParameterDatagram datagram(kCamera);
  datagram.bytes()[28] = 2;
  datagram.bytes()[644] = 7;
  return datagram;
}

class SettingsWriteTest : public testing::Test {
 protected:
  // The default start of 5000 keeps the clock away from zero; SettingsWriteWrapTest passes a start
  // just below the wrap instead.
  explicit SettingsWriteTest(std::uint32_t start = 5000) : clock_(start), endpoint_(clock_) {}

  SettingsWriteOutcome Write(std::int32_t save_timeout_s) {
    // Records the start so a test can compare the outcome's elapsed_ms with how far the fake clock
    // actually moved.
    start_ = clock_.Now();
    return WriteSettings(endpoint_, clock_, save_timeout_s, Datagram());
  }

  FakeClock clock_;
  ScriptedEndpoint endpoint_;
  std::uint32_t start_ = 0;
};

TEST_F(SettingsWriteTest, AckEndsTheWaitAtOnce) {
  endpoint_.AnswerAfterSend(30, Ack(kCamera));

  const SettingsWriteOutcome outcome = Write(10);

  EXPECT_TRUE(outcome.acknowledged);
  EXPECT_EQ(outcome.receives, 1);
  EXPECT_EQ(outcome.elapsed_ms, 30u);
  EXPECT_EQ(clock_.Now() - start_, 30u);
  // The endpoint is set up for a broadcast, anything already queued is discarded, and only then is
  // the datagram sent.
  EXPECT_THAT(endpoint_.calls(),
              testing::ElementsAre("Active=true", "BroadcastEnabled=true", "Host=255.255.255.255",
                                   "Port=15600", "Discard", "Send"));
  ASSERT_EQ(endpoint_.sent().size(), 1u);
  const ParameterDatagram datagram = Datagram();
  EXPECT_EQ(endpoint_.sent()[0], Bytes(datagram.bytes().begin(), datagram.bytes().end()));
  // A single 100 ms wait was enough, because the ack arrived 30 ms after the send.
  EXPECT_EQ(endpoint_.waits(), std::vector<std::int32_t>{100});
  // Read once it waits, without a wait of its own.
  EXPECT_EQ(endpoint_.receives()[0].capacity, 256);
  EXPECT_EQ(endpoint_.receives()[0].timeout_ms, 0);
  EXPECT_TRUE(clock_.sleeps().empty());
}

// A scripted answer, given as milliseconds after the send together with the bytes that arrive.
struct Arrival {
  std::uint32_t after_send_ms;
  Bytes bytes;
};

// One table row, holding the time-out in seconds, the answers and the expected outcome fields.
struct WriteCase {
  std::string name;
  std::int32_t save_timeout_s;
  std::vector<Arrival> arrivals;
  bool acknowledged;
  int receives;
  std::uint32_t elapsed_ms;
  std::int32_t received_count;
};

void PrintTo(const WriteCase& c, std::ostream* out) {
  *out << c.name;
}

class SettingsWriteCaseTest : public SettingsWriteTest,
                              public testing::WithParamInterface<WriteCase> {};

TEST_P(SettingsWriteCaseTest, JudgesTheFirst22BytesReceived) {
  const WriteCase& c = GetParam();
  for (const Arrival& arrival : c.arrivals)
    endpoint_.AnswerAfterSend(arrival.after_send_ms, arrival.bytes);

  const SettingsWriteOutcome outcome = Write(c.save_timeout_s);

  EXPECT_EQ(outcome.acknowledged, c.acknowledged);
  EXPECT_EQ(outcome.receives, c.receives);
  EXPECT_EQ(outcome.elapsed_ms, c.elapsed_ms);
  EXPECT_EQ(outcome.received_count, c.received_count);
  // Each receive writes after what came before and offers only the room left.
  std::int32_t offered = 256;
  for (const auto& receive : endpoint_.receives()) {
    EXPECT_EQ(receive.capacity, offered);
    // Failed or empty receives return a negative result or zero, so they leave the offered room
    // unchanged. For example, after a 16-byte receive the next one is offered 240.
    offered -= std::max(receive.result, 0);
  }
}

const Bytes kJunk{1, 2, 3, 4, 5};

INSTANTIATE_TEST_SUITE_P(
    Answers, SettingsWriteCaseTest,
    testing::Values(WriteCase{"LongerAckWithMatchingStart",
                              10,
                              {{40, Join(Ack(kCamera), Bytes(8, 0xEE))}},
                              true,
                              1,
                              40,
                              30},
                    WriteCase{"AckSplitSixteenAndSix",
                              10,
                              {{20, Slice(Ack(kCamera), 0, 16)}, {100, Slice(Ack(kCamera), 16, 6)}},
                              true,
                              2,
                              100,
                              22},
                    WriteCase{"AnotherCamerasAckEndsTheWaitAsFailure",
                              10,
                              {{20, Ack(kOtherCamera)}, {40, Ack(kCamera)}},
                              false,
                              1,
                              20,
                              22},
                    WriteCase{"ShortJunkFirstSpoilsALaterAck",
                              10,
                              {{20, kJunk}, {40, Ack(kCamera)}},
                              false,
                              2,
                              40,
                              27},
                    // The last receive ends at the first tick past the time-out.
                    WriteCase{"NoAckFailsAfterTheTimeOut", 10, {}, false, 101, 10001, 0},
                    WriteCase{"ZeroTimeOutListensOnce", 0, {}, false, 1, 100, 0},
                    WriteCase{"NegativeTimeOutActsAsZero", -3, {}, false, 1, 100, 0},
                    // Something came but not 22 bytes: the wait goes on until the time is up.
                    WriteCase{
                        "ShortJunkAloneWaitsOutTheTimeOut", 1, {{20, kJunk}}, false, 11, 1001, 5}),
    [](const testing::TestParamInfo<WriteCase>& param) { return param.param.name; });

// Both queued datagrams are thrown away before the send. Otherwise the other camera's ack would
// fill the judged window and fail the exchange.
TEST_F(SettingsWriteTest, LateDatagramsWaitingBeforeTheSendAreDropped) {
  // A late search answer and another camera's ack, queued before Save was pressed.
  endpoint_.ArriveAt(clock_.Now() - 500, test_support::RespondDatagram("late"));
  endpoint_.ArriveAt(clock_.Now(), Ack(kOtherCamera));
  endpoint_.AnswerAfterSend(60, Ack(kCamera));

  const SettingsWriteOutcome outcome = Write(10);

  EXPECT_TRUE(outcome.acknowledged);
  EXPECT_EQ(outcome.discarded_before_send, 2);
}

TEST_F(SettingsWriteTest, SearchAnswersArrivingAfterTheSendAreSkippedOnlyWhenAsked) {
  // Another camera's answer to a search that ended early comes in before the ack.
  for (const LateSearchAnswers late : {LateSearchAnswers::kCounted, LateSearchAnswers::kSkipped}) {
    ScriptedEndpoint endpoint(clock_);
    endpoint.AnswerAfterSend(5, test_support::RespondDatagram("late"));
    // The second answer is cut to 19 bytes and is still recognised and skipped. With kCounted,
    // both answers are taken in, the 256-byte buffer fills up and truncated is set.
    endpoint.AnswerAfterSend(10, test_support::RespondDatagram("later", 19));
    endpoint.AnswerAfterSend(30, Ack(kCamera));

    const SettingsWriteOutcome outcome = WriteSettings(endpoint, clock_, 10, Datagram(), late);

    const bool skipped = late == LateSearchAnswers::kSkipped;
    EXPECT_EQ(outcome.acknowledged, skipped);
    EXPECT_EQ(outcome.skipped_search_answers, skipped ? 2 : 0);
    EXPECT_EQ(outcome.received_count, skipped ? 22 : 256);
    EXPECT_EQ(outcome.truncated, !skipped);
  }
}

TEST_F(SettingsWriteTest, OversizedDatagramCountsAsTheBytesThatFit) {
  // The magic alone, then 300 bytes of which the first six are the MAC address: only 240 fit.
  endpoint_.AnswerAfterSend(10, Slice(Ack(kCamera), 0, 16));
  // The first receive leaves 240 of 256 bytes free, so only the first 240 bytes of this 300-byte
  // datagram are kept. They complete the ack, and the count reaches 256.
  endpoint_.AnswerAfterSend(20, Join(Slice(Ack(kCamera), 16, 6), Bytes(294, 0xEE)));

  const SettingsWriteOutcome outcome = Write(10);

  EXPECT_TRUE(outcome.acknowledged);
  EXPECT_TRUE(outcome.truncated);
  EXPECT_EQ(outcome.received_count, 256);
  EXPECT_EQ(outcome.receives, 2);
  EXPECT_EQ(endpoint_.receives()[1].capacity, 240);
}

TEST_F(SettingsWriteTest, OtherSocketErrorPropagates) {
  // A receive failing with this code is not treated as "no data yet". It surfaces as an
  // ESocketError carrying the same code.
  endpoint_.FailReceive(1, 10054);
  endpoint_.AnswerAfterSend(10, kJunk);
  try {
    Write(10);
    FAIL() << "the socket error should end the exchange";
  } catch (const ESocketError& error) {
    EXPECT_EQ(error.SocketErrorCode(), 10054);
  }
}

class SettingsWriteWrapTest : public SettingsWriteTest {
 protected:
  // 0xFFFFFF80 lies 128 below 2^32, so the tick count wraps 128 ms into the wait. The expected 11
  // receives and 1001 ms match a clock that does not wrap.
  SettingsWriteWrapTest() : SettingsWriteTest(0xFFFFFF80u) {}
};

TEST_F(SettingsWriteWrapTest, TickWrapNeitherEndsNorStretchesTheWait) {
  const SettingsWriteOutcome outcome = Write(1);
  EXPECT_FALSE(outcome.acknowledged);
  EXPECT_EQ(outcome.elapsed_ms, 1001u);
  EXPECT_EQ(outcome.receives, 11);
}

TEST_F(SettingsWriteTest, HugeTimeOutStillEnds) {
  // Each clock read jumps 2^28 ms. The wait must still end past kLongestWaitMs within a handful of
  // receives, even though the time-out is int32 max seconds.
  clock_.SetAdvancePerRead(std::uint32_t{1} << 28);
  const SettingsWriteOutcome outcome = Write(std::numeric_limits<std::int32_t>::max());
  EXPECT_FALSE(outcome.acknowledged);
  EXPECT_GT(outcome.elapsed_ms, static_cast<std::uint32_t>(kLongestWaitMs));
  EXPECT_LT(outcome.receives, 10);
}

TEST_F(SettingsWriteTest, OutcomePrintsWhatALogNeeds) {
  endpoint_.AnswerAfterSend(20, Ack(kOtherCamera));
  std::ostringstream out;
  // The expected and received 22-byte lists differ only in their last byte, which is the last
  // octet of kCamera versus kOtherCamera.
  out << Write(10);
  EXPECT_EQ(
      out.str(),
      "settings write not acknowledged after 20 ms: 22 bytes in 1 receives; expected [56 4F 52 "
      "54 41 4B 20 49 4E 46 4F 20 41 43 4B 20 00 1A 2B 3C 4D 5E] received [56 4F 52 54 41 4B "
      "20 49 4E 46 4F 20 41 43 4B 20 00 1A 2B 3C 4D 5F]");
}

}  // namespace
}  // namespace tessaly
