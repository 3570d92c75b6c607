/*
 * Broadcasts one search datagram and gathers the cameras' answers for a bounded time. RunSearch
 * owns the exchange: it prepares the endpoint, drops stale datagrams, sends, then loops waiting,
 * receiving and parsing. Storage is left to two callables, one that empties the destination after
 * the send and one that is offered each parsed record and answers with a Stored value. The
 * overloads that take a waiter plug in either the fixed CameraTable or a vector governed by
 * SearchLimits, and the other two build a SocketWaiter and forward to them.
 */
#include "protocol/camera_search.h"

#include <algorithm>
#include <ostream>
#include <set>

#include "protocol/exchange_common.h"

namespace tessaly {

std::span<const CameraRecord> CameraTable::Listed() const {
  // count is a plain public field, so it is clamped before making the span; a count of 70 lists 64
  // records and a negative count lists none, and the span never reaches past the array.
  const std::int32_t listed = std::clamp(count, std::int32_t{0}, kCameraTableCapacity);
  return std::span<const CameraRecord>(records).first(static_cast<std::size_t>(listed));
}

namespace {

// A store callable's verdict on one record; RunSearch turns each into a summary counter, and
// kEnough also stops the loop after this round.
enum class Stored { kKept, kEnough, kFull, kDuplicate };

// The exchange itself; start() empties the caller's storage once the search is out, store()
// offers it one record.
template <typename Start, typename Store>
SearchSummary RunSearch(UdpEndpoint& endpoint, Clock& clock, Waiter& waiter,
                        std::int32_t search_timeout_s, Start start_storage, Store store) {
  SearchSummary summary;
  // Stale datagrams are dropped before the send, so answers left over from an earlier exchange are
  // not counted as answers to this search.
  PrepareBroadcast(endpoint, kSearchPort);
  summary.discarded_before_send = endpoint.DiscardPendingDatagrams(kMaxStaleDatagrams);
  const auto search = SearchDatagram();
  endpoint.SendDatagram(search.data(), static_cast<std::int32_t>(search.size()));

  // The destination is emptied only after the search datagram has gone out, so until then it still
  // holds the previous results.
  start_storage();
  const auto limit_ms = static_cast<std::uint32_t>(WaitLimitMs(search_timeout_s));
  const std::uint32_t start = clock.TickCount();
  // The search ends at its first look at the clock past the limit, so no wait runs on beyond
  // this tick, except the first: with a time-out of 0 it is all the listening there is, and an
  // answer a few milliseconds after the send must be taken.
  const std::uint32_t deadline = start + limit_ms + 1;
  bool first = true;
  std::array<std::uint8_t, kSearchBufferSize> buffer{};
  for (;;) {
    // Each round waits up to 500 ms from now; only rounds after the first are capped at the
    // deadline, so a time-out of 0 still listens once for 500 ms.
    std::uint32_t until = clock.TickCount() + static_cast<std::uint32_t>(kSearchReceiveWaitMs);
    if (!first) until = EarlierTick(until, deadline);
    first = false;
    ReceivedBytes received;
    if (waiter.WaitUntil(until) == WaitEnd::kReadable) {
      received =
          ReceiveWhatFits(endpoint, buffer.data(), static_cast<std::int32_t>(buffer.size()), 0);
    }
    // A truncated datagram is still parsed from its first bytes, so it can be counted both as
    // truncated and as accepted.
    if (received.truncated) ++summary.truncated;
    if (received.length > 0) {
      const auto datagram =
          std::span<const std::uint8_t>(buffer).first(static_cast<std::size_t>(received.length));
      if (const auto record = CameraRecord::FromDatagram(datagram)) {
        switch (store(*record)) {
          case Stored::kKept:
            ++summary.accepted;
            break;
          case Stored::kEnough:
            ++summary.accepted;
            summary.ended_early = true;
            break;
          case Stored::kFull:
            ++summary.dropped_table_full;
            break;
          case Stored::kDuplicate:
            ++summary.duplicates;
            break;
        }
      } else {
        ++summary.ignored;
      }
    }
    // Unsigned difference: a wrap of the tick counter does no harm.
    summary.elapsed_ms = clock.TickCount() - start;
    // The comparison is strict: with a time-out of 0 and an answer read at 0 ms elapsed, the loop
    // runs another round whose wait ends at start + 1.
    if (summary.ended_early || summary.elapsed_ms > limit_ms) break;
    // The pause comes only after an empty round, so answers that arrive back to back are read
    // without delay.
    if (received.length == 0) waiter.PauseUntil(clock.TickCount() + kSearchIdlePauseMs);
  }
  return summary;
}

}  // namespace

SearchSummary SearchCameras(UdpEndpoint& endpoint, Clock& clock, Waiter& waiter,
                            std::int32_t search_timeout_s, CameraTable& table) {
  return RunSearch(
      endpoint, clock, waiter, search_timeout_s, [&] { table.count = 0; },
      [&](const CameraRecord& record) {
        // Once 64 records are stored, later answers are counted as dropped, but the search keeps
        // listening until its time-out.
        if (table.count >= kCameraTableCapacity) return Stored::kFull;
        table.records[static_cast<std::size_t>(table.count)] = record;
        ++table.count;
        return Stored::kKept;
      });
}

SearchSummary SearchCameras(UdpEndpoint& endpoint, Clock& clock, Waiter& waiter,
                            std::int32_t search_timeout_s, const SearchLimits& limits,
                            std::vector<CameraRecord>& found) {
  std::set<MacAddress> seen;
  return RunSearch(
      endpoint, clock, waiter, search_timeout_s,
      [&] {
        found.clear();
        seen.clear();
      },
      [&](const CameraRecord& record) {
        // The duplicate test comes before the capacity test, so a repeated MAC arriving when the
        // list is already full counts as a duplicate, not as dropped.
        if (limits.one_per_mac && seen.contains(record.mac_address())) return Stored::kDuplicate;
        if (found.size() >= limits.capacity) return Stored::kFull;
        found.push_back(record);
        if (limits.one_per_mac) seen.insert(record.mac_address());
        // enough is consulted only when it is set, after each record is kept, and always sees the
        // whole list gathered so far.
        return limits.enough && limits.enough(found) ? Stored::kEnough : Stored::kKept;
      });
}

SearchSummary SearchCameras(UdpEndpoint& endpoint, Clock& clock, std::int32_t search_timeout_s,
                            CameraTable& table) {
  SocketWaiter waiter(endpoint, clock);
  return SearchCameras(endpoint, clock, waiter, search_timeout_s, table);
}

SearchSummary SearchCameras(UdpEndpoint& endpoint, Clock& clock, std::int32_t search_timeout_s,
                            const SearchLimits& limits, std::vector<CameraRecord>& found) {
  SocketWaiter waiter(endpoint, clock);
  return SearchCameras(endpoint, clock, waiter, search_timeout_s, limits, found);
}

// One line for logs; ", ended early" is appended only when the search stopped before its time-out.
std::ostream& operator<<(std::ostream& out, const SearchSummary& summary) {
  return out << "search: " << summary.accepted << " accepted, " << summary.dropped_table_full
             << " dropped (table full), " << summary.duplicates << " duplicates, "
             << summary.ignored << " ignored, " << summary.truncated << " truncated, "
             << summary.discarded_before_send << " stale discarded, " << summary.elapsed_ms << " ms"
             << (summary.ended_early ? ", ended early" : "");
}

}  // namespace tessaly
