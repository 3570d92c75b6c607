/*
 * Holds delayed answers in a map keyed by due time and then by a running push number, so begin()
 * is always the next answer to send and answers due at the same instant leave in the order they
 * came. Push refuses an answer when either the count limit or the byte limit would be passed, and
 * counts the refusal in an atomic. PopDue and Clear lower the byte tally, so it stays equal to the
 * summed cost of the answers held.
 */
#include "tools/camsim/answer_queue.h"

#include <algorithm>
#include <ostream>

namespace tessaly::camsim {

std::size_t AnswerQueue::Cost(const Outgoing& outgoing) {
  // The datagram and, roughly, the map node and vector header around it.
  return outgoing.bytes.size() + 96;
}

bool AnswerQueue::Push(Clock::time_point due, Outgoing outgoing) {
  const std::size_t cost = Cost(outgoing);
  // The min keeps the unsigned subtraction from wrapping. With a 32 MiB limit and 100 bytes of
  // room left, an answer of 100 bytes (cost 196) is dropped.
  if (answers_.size() >= limits_.answers || cost > limits_.bytes - std::min(bytes_, limits_.bytes)) {
    dropped_.fetch_add(1, std::memory_order_relaxed);
    return false;
  }
  bytes_ += cost;
  // queued_ gives each answer a distinct key, so two answers with the same due time never collide
  // in the map.
  answers_.emplace(std::make_pair(due, queued_++), std::move(outgoing));
  return true;
}

std::size_t AnswerQueue::PushAll(Clock::time_point now, std::vector<Outgoing> sends) {
  std::size_t dropped = 0;
  for (Outgoing& outgoing : sends) {
    const auto due = now + std::chrono::milliseconds(outgoing.delay_ms);
    // One failed Push does not stop the rest: a later, smaller answer can still fit.
    if (!Push(due, std::move(outgoing))) ++dropped;
  }
  return dropped;
}

std::optional<Outgoing> AnswerQueue::PopDue(Clock::time_point now) {
  if (answers_.empty() || answers_.begin()->first.first > now) return std::nullopt;
  // extract takes the node out, so the datagram is moved out rather than copied.
  auto node = answers_.extract(answers_.begin());
  bytes_ -= Cost(node.mapped());
  return std::move(node.mapped());
}

std::optional<AnswerQueue::Clock::time_point> AnswerQueue::NextDue() const {
  if (answers_.empty()) return std::nullopt;
  return answers_.begin()->first.first;
}

void AnswerQueue::Clear() {
  answers_.clear();
  bytes_ = 0;
}

void LogDropped(std::ostream& log, std::size_t dropped, const Peer& to, const AnswerQueue& queue) {
  log << "drop " << dropped << (dropped == 1 ? " answer" : " answers") << " to " << to
      << ": the queue of delayed answers is full (" << queue.size() << " answers, "
      << queue.bytes() << " bytes waiting; " << queue.dropped() << " dropped in all)" << std::endl;
}

}  // namespace tessaly::camsim
