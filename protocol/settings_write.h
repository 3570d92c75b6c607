#pragma once

// Save's exchange: broadcast the parameter datagram and wait for the camera's acknowledgement.
// The caller shows the outcome; this part only talks to the endpoint.

#include <cstddef>
#include <cstdint>
#include <iosfwd>

#include "platform/clock.h"
#include "protocol/datagrams.h"
#include "protocol/waiter.h"
#include "transport/udp_endpoint.h"

namespace tessaly {

inline constexpr std::size_t kAckBufferSize = 256;
inline constexpr std::int32_t kAckReceiveWaitMs = 100;

struct SettingsWriteOutcome {
  // The first 22 bytes received were exactly the expected acknowledgement.
  bool acknowledged = false;
  AckDatagram expected{};
  // The first 22 bytes of what arrived, joined in order; zero where nothing did.
  AckDatagram received{};
  std::int32_t received_count = 0;  // bytes received in all (at most 256)
  int receives = 0;                 // receive slices of up to 100 ms
  int discarded_before_send = 0;    // stale datagrams dropped before the send
  bool truncated = false;           // a datagram was longer than the room left
  int skipped_search_answers = 0;   // late search answers passed over (LateSearchAnswers::kSkipped)
  std::uint32_t elapsed_ms = 0;
};

// What the wait for the acknowledgement makes of a camera's answer to the search. The window
// counts its bytes like any others: its search listened its whole time, so an answer still coming
// is no answer to anything and the write is rightly judged unacknowledged. The command line ends
// its search once the cameras it needs have answered, while the others' answers may still be on
// their way; it skips datagrams that open with the search answer's text.
enum class LateSearchAnswers { kCounted, kSkipped };

// Prepares the endpoint (Active, BroadcastEnabled, Host "255.255.255.255", Port 15600), drops
// datagrams already waiting, sends the 656 bytes in one datagram and gathers what arrives into a
// 256-byte buffer, in receives of up to 100 ms without a pause between them, until 22 bytes are
// in or more than save_timeout_s seconds have passed (negative acts as 0; at least one receive,
// which keeps its whole 100 ms; later ones end at the time-out). Then the first 22 bytes are
// compared with "VORTAK INFO ACK " and the datagram's MAC address. A datagram longer than the
// room left counts as the bytes that fit; every other socket error propagates. The waiter does
// the waiting.
SettingsWriteOutcome WriteSettings(UdpEndpoint& endpoint, Clock& clock, Waiter& waiter,
                                   std::int32_t save_timeout_s, const ParameterDatagram& datagram,
                                   LateSearchAnswers late = LateSearchAnswers::kCounted);
// The same with a SocketWaiter on the endpoint and the clock.
SettingsWriteOutcome WriteSettings(UdpEndpoint& endpoint, Clock& clock, std::int32_t save_timeout_s,
                                   const ParameterDatagram& datagram,
                                   LateSearchAnswers late = LateSearchAnswers::kCounted);

std::ostream& operator<<(std::ostream& out, const SettingsWriteOutcome& outcome);

}  // namespace tessaly
