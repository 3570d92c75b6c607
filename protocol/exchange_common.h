#pragma once

// What the search and the settings write share: preparing the endpoint for a broadcast, the
// bounded wait limit, and a receive that keeps what fits of an oversized datagram.

#include <cstdint>

#include "transport/udp_endpoint.h"

namespace tessaly {

// Datagrams still queued from an earlier exchange are dropped before each send, at most this many,
// so that a late answer is never taken for an answer to the new request.
inline constexpr int kMaxStaleDatagrams = 1024;

// The longest any exchange waits, in milliseconds (about 12.4 days). Keeping the limit far below
// 2^31 lets both the unsigned and the signed elapsed-time comparisons of the exchanges become true
// long before the tick difference wraps, whatever the configured time-out.
inline constexpr std::int32_t kLongestWaitMs = std::int32_t{1} << 30;

// A time-out in whole seconds as a wait limit in milliseconds: negative acts as 0, the product is
// taken in 64 bits and capped at kLongestWaitMs, so every wait ends.
constexpr std::int32_t WaitLimitMs(std::int32_t seconds) {
  if (seconds <= 0) return 0;
  const std::int64_t ms = std::int64_t{seconds} * 1000;
  return ms > kLongestWaitMs ? kLongestWaitMs : static_cast<std::int32_t>(ms);
}

// Active, BroadcastEnabled, Host "255.255.255.255", Port: in this order, before every send.
void PrepareBroadcast(UdpEndpoint& endpoint, std::uint16_t port);

struct ReceivedBytes {
  std::int32_t length = 0;  // bytes now in the buffer, 0 when nothing came
  bool truncated = false;   // the datagram was longer than the room offered
};

// ReceiveDatagram, except that a datagram longer than capacity is taken as the capacity bytes
// that were stored instead of failing the exchange. Every other socket error propagates.
ReceivedBytes ReceiveWhatFits(UdpEndpoint& endpoint, std::uint8_t* buffer, std::int32_t capacity,
                              std::int32_t timeout_ms);

}  // namespace tessaly
