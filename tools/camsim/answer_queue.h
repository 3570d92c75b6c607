#pragma once

// The answers the simulator holds back (--ack-delay, --answer-jitter, junk intervals) until they
// are due, in order of due time and then of queueing. Bounded: a flood of searches cannot make it
// grow without end; what does not fit is dropped and counted.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <iosfwd>
#include <utility>
#include <vector>

#include "tools/camsim/simulator.h"

namespace tessaly::camsim {

// 32768 answers or 32 MiB (each answer counted with its bookkeeping), whichever comes first: the
// answers to a search of 10000 cameras sent twice, and a little more.
inline constexpr std::size_t kMostQueuedAnswers = 32768;
inline constexpr std::size_t kMostQueuedBytes = std::size_t{32} << 20;

struct QueueLimits {
  std::size_t answers = kMostQueuedAnswers;
  std::size_t bytes = kMostQueuedBytes;
};

class AnswerQueue {
 public:
  using Clock = std::chrono::steady_clock;

  explicit AnswerQueue(QueueLimits limits = {}) : limits_(limits) {}

  // False when it would pass a limit: the answer is dropped and counted.
  bool Push(Clock::time_point due, Outgoing outgoing);
  // Every answer of one reaction, each due its delay after now; how many were dropped.
  std::size_t PushAll(Clock::time_point now, std::vector<Outgoing> sends);
  // The first answer due at now or before, taken out of the queue.
  std::optional<Outgoing> PopDue(Clock::time_point now);
  std::optional<Clock::time_point> NextDue() const;
  void Clear();

  std::size_t size() const { return answers_.size(); }
  std::size_t bytes() const { return bytes_; }
  // Safe from any thread.
  std::uint64_t dropped() const { return dropped_.load(std::memory_order_relaxed); }

 private:
  static std::size_t Cost(const Outgoing& outgoing);

  QueueLimits limits_;
  std::map<std::pair<Clock::time_point, std::uint64_t>, Outgoing> answers_;
  std::uint64_t queued_ = 0;
  std::size_t bytes_ = 0;
  std::atomic<std::uint64_t> dropped_ = 0;
};

// The --verbose line for answers to `to` that found the queue full.
void LogDropped(std::ostream& log, std::size_t dropped, const Peer& to, const AnswerQueue& queue);

}  // namespace tessaly::camsim
