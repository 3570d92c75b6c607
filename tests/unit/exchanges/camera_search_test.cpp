/*
 * Tests SearchCameras against a scripted endpoint and a fake tick clock, so each setup call, wait,
 * receive and pause is logged with its tick. Each test scripts answers by their delay after the
 * Send, runs one search, and then checks the call log, the wait lengths, the 50 ms pauses, what
 * landed in the CameraTable or vector, and the SearchSummary counters. The endpoint is built on
 * the same clock as the search, so the ticks a test expects follow from the delays it scripted.
 * Two forms of the search are covered: the fixed 64-slot table, and a vector filled under
 * SearchLimits that can drop repeated MACs, cap the count and stop early. WaitLimitMs, which turns
 * the time-out in seconds into a capped millisecond limit, is checked on its own at the end.
 */
#include "protocol/camera_search.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <ostream>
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
using test_support::RespondDatagram;
using test_support::ScriptedEndpoint;

// The clock starts at tick 1000 unless a start is given, and the endpoint is constructed on it;
// clock_ is declared before endpoint_, so it is initialised first.
class SearchTest : public testing::Test {
 protected:
  explicit SearchTest(std::uint32_t start = 1000) : clock_(start), endpoint_(clock_) {}

  // Records the start tick just before searching, so Elapsed() measures this search alone; the
  // results are read from table_ afterwards.
  SearchSummary Search(std::int32_t timeout_s) {
    start_ = clock_.Now();
    return SearchCameras(endpoint_, clock_, timeout_s, *table_);
  }
  // Unsigned subtraction, so the result is still right when the tick counter wraps between start_
  // and now.
  std::uint32_t Elapsed() const { return clock_.Now() - start_; }
  std::string Description(int slot) const {
    return table_->records[static_cast<std::size_t>(slot)].camera_description();
  }

  FakeClock clock_;
  ScriptedEndpoint endpoint_;
  // A test may set count and slots before calling Search, to see what the search overwrites and
  // what it leaves alone.
  std::unique_ptr<CameraTable> table_ = std::make_unique<CameraTable>();
  std::uint32_t start_ = 0;
};

// The datagram already waiting at the start is dropped before the send and counted in
// discarded_before_send, so only the answer arriving 100 ms after the send ends up in slot 0.
TEST_F(SearchTest, PreparesTheEndpointDropsStaleDatagramsThenSendsTheSearch) {
  // A late answer to an earlier search is already waiting; it must not be listed again.
  endpoint_.ArriveAt(clock_.Now(), RespondDatagram("late"));
  endpoint_.AnswerAfterSend(100, RespondDatagram("fresh"));

  const SearchSummary summary = Search(1);

  // Discard comes after the endpoint is set up and before Send, so a stale answer is dropped while
  // nothing that answers this search can be.
  EXPECT_THAT(endpoint_.calls(),
              testing::ElementsAre("Active=true", "BroadcastEnabled=true", "Host=255.255.255.255",
                                   "Port=15500", "Discard", "Send"));
  ASSERT_EQ(endpoint_.sent().size(), 1u);
  EXPECT_EQ(endpoint_.sent()[0], test_support::BytesOf("VORTAK INFO SEARCH"));
  // The first wait is a whole 500 ms; a datagram is read once it waits.
  ASSERT_FALSE(endpoint_.waits().empty());
  // Waits last at most 500 ms; each read has room for 1056 bytes and a timeout of 0, and it
  // happens only after a wait has reported a datagram.
  EXPECT_EQ(endpoint_.waits()[0], 500);
  EXPECT_THAT(endpoint_.waits(), testing::Each(testing::Le(500)));
  for (const auto& receive : endpoint_.receives()) {
    EXPECT_EQ(receive.capacity, 1056);
    EXPECT_EQ(receive.timeout_ms, 0);
  }
  EXPECT_EQ(summary.discarded_before_send, 1);
  ASSERT_EQ(table_->count, 1);
  EXPECT_EQ(Description(0), "fresh");
}

// Time-out in seconds and the fake clock's first tick; starts near the top of the 32-bit counter
// make it wrap during the search.
struct TimingCase {
  std::int32_t timeout_s;
  std::uint32_t start;
};

// Lets GoogleTest name a failing parameter in words, e.g. "5 s from tick 0".
void PrintTo(const TimingCase& c, std::ostream* out) {
  *out << c.timeout_s << " s from tick " << c.start;
}

class SearchTimingTest : public testing::TestWithParam<TimingCase> {};

// The command-line tool's find waits this way too: past the time-out by no more than a pause.
TEST_P(SearchTimingTest, ListensForTheWholeTimeOutAndEndsWithin60MsOfIt) {
  const TimingCase c = GetParam();
  FakeClock clock(c.start);
  ScriptedEndpoint endpoint(clock);
  auto table = std::make_unique<CameraTable>();

  const SearchSummary summary = SearchCameras(endpoint, clock, c.timeout_s, *table);

  // Wrap-around subtraction: a start of 0xFFFFFFFF and an end tick of 2000 give 2001 ticks
  // elapsed.
  const std::uint32_t elapsed = clock.Now() - c.start;
  const auto limit = static_cast<std::uint32_t>(c.timeout_s) * 1000u;
  // The search must outlast the time-out strictly: 1 s from tick 123456 has to end after tick
  // 124456.
  EXPECT_GT(elapsed, limit);
  // A time-out of 0 still listens through one whole wait.
  EXPECT_LE(elapsed, c.timeout_s == 0 ? 500u : limit + 60u);
  EXPECT_EQ(summary.elapsed_ms, elapsed);
  EXPECT_EQ(table->count, 0);
  // Nothing ever came, so every wait but the last is followed by the 50 ms pause.
  EXPECT_TRUE(endpoint.receives().empty());
  EXPECT_EQ(clock.sleeps().size(), endpoint.waits().size() - 1);
  EXPECT_THAT(clock.sleeps(), testing::Each(50u));
}

INSTANTIATE_TEST_SUITE_P(Timeouts, SearchTimingTest,
                         testing::Values(TimingCase{5, 0}, TimingCase{1, 123456},
                                         // The tick counter wraps during the search.
                                         TimingCase{5, 0xFFFFF000u}, TimingCase{2, 0xFFFFFFFFu},
                                         TimingCase{0, 0xFFFFFE00u}));

// An answer just before the time-out is followed by a wait that would run on for 500 ms; it ends
// at the time-out instead, and the answer after it is left for the next exchange.
TEST_F(SearchTest, AnAnswerJustBeforeTheTimeOutDoesNotStretchTheSearch) {
  endpoint_.AnswerAfterSend(960, RespondDatagram("at 960"));
  endpoint_.AnswerAfterSend(990, RespondDatagram("at 990"));
  endpoint_.AnswerAfterSend(1200, RespondDatagram("late"));
  const SearchSummary summary = Search(1);
  // Strictly past 1000 ms and no more than 60 ms beyond it, so the wait after the 990 ms answer
  // was cut short at the limit.
  EXPECT_GT(summary.elapsed_ms, 1000u);
  EXPECT_LE(summary.elapsed_ms, 1060u);
  EXPECT_EQ(table_->count, 2);
  // pending() counts scripted datagrams that were never read; the 1200 ms answer is the one left
  // over.
  EXPECT_EQ(endpoint_.pending(), 1u);
}

// With a time-out of 0 there is exactly one 500 ms wait and no pause, so exactly 500 ticks pass.
TEST_F(SearchTest, ZeroTimeOutEndsAfterOneEmptyWait) {
  Search(0);
  EXPECT_EQ(endpoint_.waits(), std::vector<std::int32_t>{500});
  EXPECT_TRUE(clock_.sleeps().empty());
  EXPECT_EQ(Elapsed(), 500u);
}

TEST_F(SearchTest, NegativeTimeOutActsAsZero) {
  endpoint_.AnswerAfterSend(10, RespondDatagram("one"));
  Search(-7);
  // The first receive takes the answer at 10 ms, which is already past a limit of 0.
  EXPECT_EQ(endpoint_.receives().size(), 1u);
  // The answer is still stored even though the limit had already passed when it was read.
  EXPECT_EQ(table_->count, 1);
}

TEST_F(SearchTest, HugeTimeOutStillEnds) {
  // Each clock read jumps 2^28 ticks, so the limit, which WaitLimitMs caps at kLongestWaitMs, is
  // crossed after a few reads; the test shows the loop ends instead of running for years.
  clock_.SetAdvancePerRead(std::uint32_t{1} << 28);
  const SearchSummary summary = Search(std::numeric_limits<std::int32_t>::max());
  EXPECT_GT(summary.elapsed_ms, static_cast<std::uint32_t>(kLongestWaitMs));
  EXPECT_LT(endpoint_.receives().size(), 10u);
}

TEST_F(SearchTest, ReadsAnswersBackToBackAndPausesOnlyAfterAnEmptyReceive) {
  endpoint_.AnswerAfterSend(100, RespondDatagram("a"));
  endpoint_.AnswerAfterSend(100, RespondDatagram("b"));
  endpoint_.AnswerAfterSend(100, RespondDatagram("c"));
  endpoint_.AnswerAfterSend(1300, RespondDatagram("d"));

  Search(2);

  const auto& receives = endpoint_.receives();
  ASSERT_EQ(receives.size(), 4u);
  // a at 100 ms, then b and c at once, then a wait that times out and the pause after it.
  EXPECT_EQ(receives[0].tick - start_, 100u);
  EXPECT_EQ(receives[1].tick - start_, 100u);
  EXPECT_EQ(receives[2].tick - start_, 100u);
  EXPECT_EQ(receives[3].tick - start_, 1300u);
  const auto& waits = endpoint_.wait_ticks();
  ASSERT_GE(waits.size(), 5u);
  // wait_ticks holds each wait's start tick: waits 1 to 3 start at 100 ms (b, c, then an empty
  // one), and wait 4 starts at 650 = 100 + 500 of empty wait + 50 of pause.
  EXPECT_EQ(waits[3] - start_, 100u);
  EXPECT_EQ(waits[4] - start_, 650u);
  // Every wait that brought nothing, but the last, is followed by a pause.
  EXPECT_EQ(clock_.sleeps().size(), waits.size() - receives.size() - 1);
  ASSERT_EQ(table_->count, 4);
  EXPECT_EQ(Description(3), "d");
}

TEST_F(SearchTest, AcceptsOnlyRespondDatagramsLongerThan20Bytes) {
  Bytes byte19 = RespondDatagram("any byte 19");
  byte19[19] = 0xFF;
  Bytes lower_case = RespondDatagram("wrong case");
  lower_case[0] = 'v';
  // Of these six answers only the 21-byte one and the one with an odd byte 19 are stored: 20 bytes
  // is too short, the magic is matched case by case, and a search datagram does not start with the
  // respond magic.
  endpoint_.AnswerAfterSend(10, RespondDatagram("", 20));
  endpoint_.AnswerAfterSend(20, RespondDatagram("", 21));
  endpoint_.AnswerAfterSend(30, byte19);
  endpoint_.AnswerAfterSend(40, lower_case);
  endpoint_.AnswerAfterSend(50, test_support::BytesOf("VORTAK INFO SEARCH"));
  endpoint_.AnswerAfterSend(60, Bytes{});

  const SearchSummary summary = Search(1);

  ASSERT_EQ(table_->count, 2);
  EXPECT_EQ(summary.accepted, 2);
  EXPECT_EQ(summary.ignored, 3);
  // The 21-byte answer: everything from offset 21 on is zero.
  const auto& short_record = table_->records[0].bytes();
  EXPECT_TRUE(std::all_of(short_record.begin() + 21, short_record.end(),
                          [](std::uint8_t b) { return b == 0; }));
  EXPECT_EQ(table_->records[0].camera_description(), "");
  EXPECT_EQ(Description(1), "any byte 19");
}

// Repeats are not merged in the table: both answers take a slot, and the two records are equal
// byte for byte.
TEST_F(SearchTest, TwoAnswersFromOneCameraGiveTwoRecords) {
  endpoint_.AnswerAfterSend(10, RespondDatagram("twice"));
  endpoint_.AnswerAfterSend(900, RespondDatagram("twice"));
  Search(1);
  ASSERT_EQ(table_->count, 2);
  EXPECT_EQ(table_->records[0], table_->records[1]);
}

TEST_F(SearchTest, KeepsSlotsAboveTheCountAsAnEarlierSearchLeftThem) {
  // Slots 2 to 19 keep what an earlier search left there; only the count is reset, and Listed()
  // returns just the first count records.
  table_->count = 20;
  table_->records[5] = *CameraRecord::FromDatagram(RespondDatagram("from before"));
  endpoint_.AnswerAfterSend(10, RespondDatagram("new 0"));
  endpoint_.AnswerAfterSend(20, RespondDatagram("new 1"));

  Search(1);

  EXPECT_EQ(table_->count, 2);
  EXPECT_EQ(Description(1), "new 1");
  EXPECT_EQ(Description(5), "from before");
  EXPECT_EQ(table_->Listed().size(), 2u);
}

TEST_F(SearchTest, StoresTheFirst64AnswersAndListensOnAfterTheTableIsFull) {
  // 70 answers arrive 1 ms apart: the first 64 fill the slots in arrival order, the other 6 are
  // still read and counted as dropped_table_full, and the search runs its whole 2 s with nothing
  // left pending.
  for (int i = 0; i < 70; ++i) {
    endpoint_.AnswerAfterSend(static_cast<std::uint32_t>(10 + i),
                              RespondDatagram(std::to_string(i)));
  }

  const SearchSummary summary = Search(2);

  ASSERT_EQ(table_->count, 64);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(Description(i), std::to_string(i));
  EXPECT_EQ(summary.accepted, 64);
  EXPECT_EQ(summary.dropped_table_full, 6);
  EXPECT_GT(Elapsed(), 2000u);
  EXPECT_EQ(endpoint_.pending(), 0u);
}

TEST_F(SearchTest, OversizedDatagramCountsAsTheBytesThatFit) {
  // A 2000-byte respond datagram is stored as its first record-size bytes; the 3000 bytes of 0x55
  // are cut too (truncated counts both), then ignored because they lack the magic.
  Bytes oversized = RespondDatagram("big", 2000);
  endpoint_.AnswerAfterSend(10, oversized);
  endpoint_.AnswerAfterSend(20, Bytes(3000, 0x55));  // oversized junk: ignored, not fatal
  endpoint_.AnswerAfterSend(30, RespondDatagram("after"));

  const SearchSummary summary = Search(1);

  ASSERT_EQ(table_->count, 2);
  EXPECT_TRUE(std::equal(table_->records[0].bytes().begin(), table_->records[0].bytes().end(),
                         oversized.begin()));
  EXPECT_EQ(Description(1), "after");
  EXPECT_EQ(summary.truncated, 2);
  EXPECT_EQ(summary.ignored, 1);
}

TEST_F(SearchTest, OtherSocketErrorEndsTheSearchKeepingWhatWasAccepted) {
  endpoint_.AnswerAfterSend(10, RespondDatagram("first"));
  endpoint_.AnswerAfterSend(20, RespondDatagram("second"));
  endpoint_.AnswerAfterSend(30, RespondDatagram("never"));
  // The receive at index 2 throws ESocketError 10054; the two answers read before it stay in the
  // table, and the error leaves SearchCameras.
  endpoint_.FailReceive(2, 10054);

  try {
    Search(5);
    FAIL() << "the socket error should end the search";
  } catch (const ESocketError& error) {
    EXPECT_EQ(error.SocketErrorCode(), 10054);
  }
  EXPECT_EQ(table_->count, 2);
  EXPECT_EQ(endpoint_.receives().size(), 3u);
}

TEST_F(SearchTest, AListSearchKeepsItsOwnCapacityAndOneAnswerPerMac) {
  // Each case: 100 cameras answer, then each answers a second time.
  struct Case {
    SearchLimits limits;
    std::size_t kept;
    int duplicates;
    int dropped;
  };
  // Capacity 70 with one_per_mac keeps cameras 0 to 69; their 70 second answers are duplicates,
  // while the 30 cameras left out are dropped twice each, 30 + 30 = 60.
  const std::vector<Case> cases{{{4096, true, {}}, 100, 100, 0},
                                {{4096, false, {}}, 200, 0, 0},
                                {{70, true, {}}, 70, 70, 60}};  // the 30 left out answer twice
  for (const Case& c : cases) {
    ScriptedEndpoint endpoint(clock_);
    for (int i = 0; i < 100; ++i) {
      const MacAddress mac{0x02, 0, 0, 0, static_cast<std::uint8_t>(i), 1};
      endpoint.AnswerAfterSend(static_cast<std::uint32_t>(10 + i),
                               RespondDatagram(std::to_string(i), kRecordSize, mac));
      endpoint.AnswerAfterSend(static_cast<std::uint32_t>(500 + i),
                               RespondDatagram("again", kRecordSize, mac));
    }
    std::vector<CameraRecord> found{CameraRecord{}};  // left from before: emptied by the search
    const SearchSummary summary = SearchCameras(endpoint, clock_, 1, c.limits, found);
    ASSERT_EQ(found.size(), c.kept) << c.limits.capacity;
    // "0" in the first place shows that the leftover empty record was removed before the answers
    // were added.
    EXPECT_EQ(found[0].camera_description(), "0");
    EXPECT_EQ(summary.accepted, static_cast<int>(c.kept));
    EXPECT_EQ(summary.duplicates, c.duplicates);
    EXPECT_EQ(summary.dropped_table_full, c.dropped);
    if (c.limits.one_per_mac) {
      EXPECT_EQ(found.back().camera_description(), std::to_string(c.kept - 1));
    }
  }
}

TEST_F(SearchTest, AListSearchEndsOnceItHasEnoughAndListensItsTimeOtherwise) {
  // Three cameras answer at 10, 20 and 30 ms; the search wants the second.
  const auto mac = [](int i) { return MacAddress{0x02, 0, 0, 0, 0, static_cast<std::uint8_t>(i)}; };
  for (const bool second_answers : {true, false}) {
    ScriptedEndpoint endpoint(clock_);
    for (int i = 1; i <= 3; ++i) {
      if (i == 2 && !second_answers) continue;
      endpoint.AnswerAfterSend(static_cast<std::uint32_t>(10 * i),
                               RespondDatagram(std::to_string(i), kRecordSize, mac(i)));
    }
    // The predicate is given the records found so far; returning true ends the search at once and
    // sets ended_early, here at 20 ms. Without camera 2 it never returns true, so the search
    // listens its full 5 s and keeps cameras 1 and 3.
    SearchLimits limits{kCameraTableCapacity, true, [&](std::span<const CameraRecord> found) {
                          return found.back().mac_address() == mac(2);
                        }};
    std::vector<CameraRecord> found;
    const std::uint32_t start = clock_.Now();
    const SearchSummary summary = SearchCameras(endpoint, clock_, 5, limits, found);
    EXPECT_EQ(summary.ended_early, second_answers);
    if (second_answers) {
      EXPECT_EQ(found.size(), 2u);
      EXPECT_EQ(clock_.Now() - start, 20u);
    } else {
      EXPECT_EQ(found.size(), 2u);
      EXPECT_GT(clock_.Now() - start, 5000u);
    }
  }
}

TEST(WaitLimit, NegativeActsAsZeroAndHugeIsCapped) {
  struct Case {
    std::int32_t seconds;
    std::int32_t ms;
  };
  // The result is seconds times 1000, with a negative value giving 0 and the cap applied before
  // any wrap: 4294968 s would be 4294968000 ms, which wraps to 704 in 32 bits, yet kLongestWaitMs
  // comes out. Since 1073741 s is not capped and 1073742 s is, the cap lies between those two
  // products.
  for (const Case c :
       {Case{-1, 0}, Case{std::numeric_limits<std::int32_t>::min(), 0}, Case{0, 0}, Case{5, 5000},
        Case{1073741, 1073741000}, Case{1073742, kLongestWaitMs}, Case{4294968, kLongestWaitMs},
        Case{std::numeric_limits<std::int32_t>::max(), kLongestWaitMs}}) {
    EXPECT_EQ(WaitLimitMs(c.seconds), c.ms) << c.seconds;
  }
}

}  // namespace
}  // namespace tessaly
