/*
 * Sends one search broadcast, then alternates a receive of up to 500 ms with a 50 ms sleep. It
 * keeps each datagram that FromDatagram recognises, up to capacity records, and stops once more
 * than the time-out has passed since the start.
 */
#include "bench/description_search.h"

#include <array>
#include <span>

#include "protocol/exchange_common.h"

namespace tessaly::bench {

BaselineSearch DescriptionSearch(UdpEndpoint& endpoint, Clock& clock, std::int32_t timeout_s,
                                 std::size_t capacity) {
  PrepareBroadcast(endpoint, kSearchPort);
  const auto search = SearchDatagram();
  endpoint.SendDatagram(search.data(), static_cast<std::int32_t>(search.size()));

  BaselineSearch result;
  const auto limit = static_cast<std::uint32_t>(WaitLimitMs(timeout_s));
  const std::uint32_t start = clock.TickCount();
  std::array<std::uint8_t, 2 * kRecordSize> buffer{};
  for (;;) {
    const std::int32_t length =
        endpoint.ReceiveDatagram(buffer.data(), static_cast<std::int32_t>(buffer.size()), 500);
    if (length > 0) {
      const auto datagram =
          std::span<const std::uint8_t>(buffer).first(static_cast<std::size_t>(length));
      if (const auto record = CameraRecord::FromDatagram(datagram);
          record && result.found.size() < capacity) {
        result.found.push_back(*record);
      }
    }
    result.elapsed_ms = clock.TickCount() - start;
    // Elapsed time is checked only after a receive, so a search can end up to one pause and one
    // full receive past the limit.
    if (result.elapsed_ms > limit) break;
    clock.Sleep(50);
  }
  return result;
}

}  // namespace tessaly::bench
