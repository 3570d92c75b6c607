/*
 * Sends one parameter datagram by broadcast and collects the reply into a fixed buffer. It then
 * judges whether the first bytes are the acknowledgement that this datagram's MAC address calls
 * for. The waiting loop slices time into receives and appends each datagram after the last,
 * optionally passing over search answers so they don't take the acknowledgement's place. The
 * outcome keeps counts and bytes for operator<<, which prints them as one line.
 */
#include "protocol/settings_write.h"

#include <algorithm>
#include <array>
#include <ostream>
#include <span>

#include "protocol/exchange_common.h"

namespace tessaly {

namespace {

// Whether the bytes received open with the search answer's text.
bool IsSearchAnswer(std::span<const std::uint8_t> bytes) {
  // Only the magic's length is compared, so a longer answer still matches; a datagram shorter than
  // the magic never does.
  return bytes.size() >= kRespondMagic.size() &&
         std::equal(kRespondMagic.begin(), kRespondMagic.end(), bytes.begin(),
                    [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; });
}

}  // namespace

SettingsWriteOutcome WriteSettings(UdpEndpoint& endpoint, Clock& clock, Waiter& waiter,
                                   std::int32_t save_timeout_s, const ParameterDatagram& datagram,
                                   LateSearchAnswers late) {
  SettingsWriteOutcome outcome;
  PrepareBroadcast(endpoint, kSettingsPort);
  // A late search answer or another camera's ack still queued would otherwise be judged as the
  // reply to this write.
  outcome.discarded_before_send = endpoint.DiscardPendingDatagrams(kMaxStaleDatagrams);
  endpoint.SendDatagram(datagram.bytes().data(),
                        static_cast<std::int32_t>(datagram.bytes().size()));
  outcome.expected = MakeAck(datagram.mac_address());

  std::array<std::uint8_t, kAckBufferSize> buffer{};
  constexpr auto kBufferSize = static_cast<std::int32_t>(kAckBufferSize);
  constexpr auto kAckSize = static_cast<std::int32_t>(kAckLength);
  const std::int32_t limit_ms = WaitLimitMs(save_timeout_s);
  const std::uint32_t start = clock.TickCount();
  // The wait ends at the first look at the clock past the limit, so no receive waits beyond this
  // tick, except the first: with a time-out of 0 it is the only one.
  const std::uint32_t deadline = start + static_cast<std::uint32_t>(limit_ms) + 1;
  // The elapsed time is compared as a signed number; the capped limit keeps that sound.
  do {
    std::uint32_t until = clock.TickCount() + static_cast<std::uint32_t>(kAckReceiveWaitMs);
    // The first receive keeps its whole slice and later ones end no later than the deadline; e.g.
    // with a limit of 0 ms the first receive may still wait 100 ms, after which the elapsed time
    // exceeds the limit and the loop ends.
    if (outcome.receives > 0) until = EarlierTick(until, deadline);
    ReceivedBytes received;
    if (waiter.WaitUntil(until) == WaitEnd::kReadable) {
      // Each datagram lands right after the bytes gathered so far, in the room left in the buffer,
      // so several short datagrams join into one reply.
      received = ReceiveWhatFits(endpoint, buffer.data() + outcome.received_count,
                                 kBufferSize - outcome.received_count, 0);
    }
    ++outcome.receives;
    const auto bytes =
        std::span<std::uint8_t>(buffer).subspan(static_cast<std::size_t>(outcome.received_count),
                                                static_cast<std::size_t>(received.length));
    // A skipped answer is zeroed and counted as nothing received, so the next datagram overwrites
    // its place and its bytes never reach the comparison; its truncation flag is dropped with it.
    if (late == LateSearchAnswers::kSkipped && IsSearchAnswer(bytes)) {
      std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
      ++outcome.skipped_search_answers;
      received = {};
    }
    outcome.truncated = outcome.truncated || received.truncated;
    outcome.received_count += received.length;
    outcome.elapsed_ms = clock.TickCount() - start;
  } while (static_cast<std::int32_t>(outcome.elapsed_ms) <= limit_ms &&
           outcome.received_count < kAckSize);

  // The buffer started zeroed, so bytes beyond what arrived compare as zero.
  std::copy_n(buffer.begin(), kAckLength, outcome.received.begin());
  outcome.acknowledged = outcome.received == outcome.expected;
  return outcome;
}

SettingsWriteOutcome WriteSettings(UdpEndpoint& endpoint, Clock& clock, std::int32_t save_timeout_s,
                                   const ParameterDatagram& datagram, LateSearchAnswers late) {
  SocketWaiter waiter(endpoint, clock);
  return WriteSettings(endpoint, clock, waiter, save_timeout_s, datagram, late);
}

namespace {

// Each byte prints as two uppercase hex digits, with a space between bytes: 0x4A, 0x05 prints as
// "4A 05".
void PrintBytes(std::ostream& out, const AckDatagram& bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) out << ' ';
    out << kHex[bytes[i] >> 4] << kHex[bytes[i] & 0xF];
  }
}

}  // namespace

// One line such as "settings write not acknowledged after 1003 ms: 0 bytes in 11 receives;
// expected [...] received [...]"; the byte lists appear only when unacknowledged.
std::ostream& operator<<(std::ostream& out, const SettingsWriteOutcome& outcome) {
  out << "settings write " << (outcome.acknowledged ? "acknowledged" : "not acknowledged")
      << " after " << outcome.elapsed_ms << " ms: " << outcome.received_count << " bytes in "
      << outcome.receives << " receives";
  if (outcome.truncated) out << " (truncated)";
  if (outcome.skipped_search_answers > 0) {
    out << ", " << outcome.skipped_search_answers << " late search answers skipped";
  }
  if (outcome.discarded_before_send > 0) {
    out << ", " << outcome.discarded_before_send << " stale discarded";
  }
  if (!outcome.acknowledged) {
    out << "; expected [";
    PrintBytes(out, outcome.expected);
    out << "] received [";
    PrintBytes(out, outcome.received);
    out << ']';
  }
  return out;
}

}  // namespace tessaly
