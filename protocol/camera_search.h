#pragma once

// Find: broadcast the search datagram and gather every respond datagram that arrives within the
// search time-out into the camera table.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <span>
#include <vector>

#include "platform/clock.h"
#include "protocol/datagrams.h"
#include "protocol/waiter.h"
#include "transport/udp_endpoint.h"

namespace tessaly {

inline constexpr std::int32_t kCameraTableCapacity = 64;
// One receive takes at most twice a record; a longer datagram counts as its first bytes.
inline constexpr std::size_t kSearchBufferSize = 2 * kRecordSize;
inline constexpr std::int32_t kSearchReceiveWaitMs = 500;
// Pause after a receive that brought nothing.
inline constexpr std::uint32_t kSearchIdlePauseMs = 50;

// The cameras of the last search. Row i of the camera list is records[i]. Slots from count up keep
// whatever an earlier search left there and are never listed.
struct CameraTable {
  std::array<CameraRecord, kCameraTableCapacity> records{};
  std::int32_t count = 0;

  // The records of the last search, in order of arrival.
  std::span<const CameraRecord> Listed() const;
};

// What happened during one search, for logs and the command-line tool.
struct SearchSummary {
  int discarded_before_send = 0;  // stale datagrams dropped before the search went out
  int accepted = 0;               // respond datagrams stored in the table
  int dropped_table_full = 0;     // respond datagrams that came when the table was full
  int duplicates = 0;             // repeated answers of a camera already kept (one per MAC)
  int ignored = 0;                // datagrams that were not respond datagrams
  int truncated = 0;              // datagrams longer than the receive buffer
  std::uint32_t elapsed_ms = 0;   // listening time
  bool ended_early = false;       // the search had what it needed before its time-out

  friend bool operator==(const SearchSummary&, const SearchSummary&) = default;
};

// Prepares the endpoint (Active, BroadcastEnabled, Host "255.255.255.255", Port 15500), drops
// datagrams already waiting, sends the 18-byte search datagram and listens for the full
// search_timeout_s seconds (negative acts as 0). Each wait for an answer lasts up to 500 ms and
// ends at the search's deadline, except the first, which keeps its whole 500 ms; so the search
// ends at most one 50 ms pause past its time-out, or after 500 ms with a time-out of 0. Every
// respond datagram becomes a record of its own, in order of arrival; answers after the 64th are
// dropped and the table stays as it is. Answers are read back to back; the loop pauses 50 ms
// only after a wait or a receive that brought nothing. A socket error other than an oversized
// datagram ends the search by propagating, with table.count holding the records accepted so far.
// The waiter does the waiting (the window's handles its events meanwhile).
SearchSummary SearchCameras(UdpEndpoint& endpoint, Clock& clock, Waiter& waiter,
                            std::int32_t search_timeout_s, CameraTable& table);
// The same with a SocketWaiter on the endpoint and the clock.
SearchSummary SearchCameras(UdpEndpoint& endpoint, Clock& clock, std::int32_t search_timeout_s,
                            CameraTable& table);

// How many answers a search keeps, whether a camera that answers twice is kept once, and when it
// has what it needs.
struct SearchLimits {
  std::size_t capacity = kCameraTableCapacity;
  bool one_per_mac = false;  // keep a MAC address's first answer only
  // Asked after each record kept, with every record kept so far; true ends the search at once.
  // Empty: the search listens its full time.
  std::function<bool(std::span<const CameraRecord>)> enough;
};

// The same search into a list of its own size: found is emptied after the send and receives up to
// limits.capacity records in order of arrival; answers beyond that are counted as dropped. With
// one_per_mac, an answer whose MAC address is already in found is counted as a duplicate and
// dropped. Once limits.enough says so, the search ends without waiting out its time-out. On a
// socket error found holds the records accepted so far.
SearchSummary SearchCameras(UdpEndpoint& endpoint, Clock& clock, Waiter& waiter,
                            std::int32_t search_timeout_s, const SearchLimits& limits,
                            std::vector<CameraRecord>& found);
SearchSummary SearchCameras(UdpEndpoint& endpoint, Clock& clock, std::int32_t search_timeout_s,
                            const SearchLimits& limits, std::vector<CameraRecord>& found);

std::ostream& operator<<(std::ostream& out, const SearchSummary& summary);

}  // namespace tessaly
