/*
 * Tests the simulator's queue of delayed answers. Pushed answers come out of PopDue only once
 * their due time has passed: earliest first, and in push order when due times are equal. Count and
 * byte limits drop whatever does not fit and keep a running count of drops, which LogDropped puts
 * in its line. The current time is passed in on each call, so the tests use fixed time points.
 */
#include "tools/camsim/answer_queue.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tessaly::camsim {
namespace {

using Clock = AnswerQueue::Clock;
using std::chrono::milliseconds;

Outgoing Answer(std::size_t size, std::uint32_t delay_ms = 0, std::uint16_t port = 4000) {
  return {Port::kSearch, Peer{{127, 0, 0, 1}, port}, std::vector<std::uint8_t>(size, 0xAB),
          delay_ms};
}

TEST(CamsimAnswerQueue, HandsOutAnswersByDueTimeThenInTheOrderQueued) {
  AnswerQueue queue;
  const Clock::time_point start{};
  // PushAll returns how many answers it dropped, none here.
  EXPECT_EQ(queue.PushAll(start, {Answer(1, 30, 1), Answer(1, 10, 2), Answer(1, 30, 3)}), 0u);
  EXPECT_EQ(queue.NextDue(), start + milliseconds(10));
  EXPECT_EQ(queue.PopDue(start + milliseconds(9)), std::nullopt);
  std::vector<std::uint16_t> order;
  while (auto answer = queue.PopDue(start + milliseconds(30))) order.push_back(answer->to.port);
  // Ports 2, 1, 3: the 10 ms answer first, then the two 30 ms answers in the order they were
  // pushed.
  EXPECT_EQ(order, (std::vector<std::uint16_t>{2, 1, 3}));
  EXPECT_EQ(queue.bytes(), 0u);
  EXPECT_EQ(queue.NextDue(), std::nullopt);
}

TEST(CamsimAnswerQueue, DropsAndCountsWhatPassesEitherLimit) {
  struct Case {
    const char* name;
    QueueLimits limits;
    std::size_t answer_size;
    std::size_t kept;
  };
  // The byte limit holds three answers of 528 bytes if each also counts 96 bytes more, matching
  // the 106 bytes the log test shows for one 10-byte answer.
  const Case cases[] = {
      {"by count", {3, 1 << 20}, 10, 3},
      {"by bytes", {100, 3 * (528 + 96)}, 528, 3},
      {"larger than the whole", {100, 500}, 600, 0},
  };
  for (const Case& c : cases) {
    AnswerQueue queue(c.limits);
    // A 1000 ms delay keeps every answer queued, so only the limits decide what PushAll keeps.
    std::vector<Outgoing> flood(10, Answer(c.answer_size, 1000));
    EXPECT_EQ(queue.PushAll(Clock::time_point{}, std::move(flood)), 10 - c.kept) << c.name;
    EXPECT_EQ(queue.size(), c.kept) << c.name;
    EXPECT_EQ(queue.dropped(), 10 - c.kept) << c.name;
    EXPECT_LE(queue.bytes(), c.limits.bytes) << c.name;
    // Room made by sending is room for new answers; the count of drops stays.
    if (c.kept > 0) {
      ASSERT_TRUE(queue.PopDue(Clock::time_point{} + milliseconds(1000)).has_value());
      EXPECT_TRUE(queue.Push(Clock::time_point{}, Answer(c.answer_size))) << c.name;
      EXPECT_EQ(queue.dropped(), 10 - c.kept) << c.name;
    }
  }
}

TEST(CamsimAnswerQueue, TheDropLineSaysWhyAndHowMany) {
  AnswerQueue queue({1, 1 << 20});
  // With room for one answer, two of the three are dropped, which is what the log line reports.
  queue.PushAll(Clock::time_point{}, {Answer(10, 5), Answer(10, 5), Answer(10, 5)});
  std::ostringstream log;
  LogDropped(log, 2, Peer{{127, 0, 0, 1}, 4000}, queue);
  EXPECT_EQ(log.str(),
            "drop 2 answers to 127.0.0.1:4000: the queue of delayed answers is full (1 answers, "
            "106 bytes waiting; 2 dropped in all)\n");
}

}  // namespace
}  // namespace tessaly::camsim
