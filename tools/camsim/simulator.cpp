/*
 * Plays every simulated camera against incoming datagrams and returns a Reaction instead of
 * sending anything. A Reaction lists what to send, from which port, to whom and after how long,
 * and says whether a camera's settings changed. A search on the search port draws one respond
 * datagram per camera, mixed with junk. A parameter datagram on the settings port changes the
 * camera with that MAC and draws an acknowledgement. The Faults alter each of these, and one
 * seeded generator supplies jitter, junk lengths and junk bytes, so the same seed and the same
 * datagrams give the same reactions.
 */
#include "tools/camsim/simulator.h"

#include <algorithm>
#include <ostream>
#include <sstream>

#include "base/terminal_text.h"
#include "protocol/codecs.h"

namespace tessaly::camsim {

const char* PortName(Port port) {
  return port == Port::kSearch ? "search" : "settings";
}

std::ostream& operator<<(std::ostream& out, const Peer& peer) {
  return out << FormatIpAddress(peer.address) << ':' << peer.port;
}

Simulator::Simulator(std::vector<SimulatedCamera> cameras, Faults faults, std::uint64_t seed,
                     std::ostream* log)
    : cameras_(std::move(cameras)), faults_(faults), random_(seed), log_(log) {}

Reaction Simulator::OnDatagram(Port port, std::span<const std::uint8_t> datagram,
                               const Peer& from) {
  // A search datagram on the settings port, or a parameter datagram on the search port, falls
  // through to be ignored.
  if (port == Port::kSearch && IsSearchDatagram(datagram)) return AnswerSearch(from);
  if (port == Port::kSettings) {
    if (const auto parameters = ParameterDatagram::FromDatagram(datagram)) {
      return ApplySettings(*parameters, from);
    }
  }
  if (log_ != nullptr) {
    *log_ << "ignored on " << PortName(port) << " port from " << from << ": "
          << DescribeDatagram(datagram) << '\n';
  }
  return {};
}

Reaction Simulator::AnswerSearch(const Peer& from) {
  Reaction reaction;
  std::uint32_t junk_sent = 0;
  const auto add_junk = [&] {
    reaction.sends.push_back(
        {Port::kSearch, from, JunkBytes(), junk_sent * faults_.junk_interval_ms});
    ++junk_sent;
  };
  if (faults_.junk_first) {
    while (junk_sent < faults_.junk_count) add_junk();
  }
  // Answers sent after the junk wait for the last of it.
  const std::uint32_t answers_after =
      faults_.junk_first && junk_sent > 0 ? (junk_sent - 1) * faults_.junk_interval_ms : 0;
  for (const SimulatedCamera& camera : cameras_) {
    // Jitter is drawn once per camera, so both copies of a duplicated answer share one delay.
    const std::uint32_t delay = answers_after + faults_.answer_delay_ms + Jitter();
    const int copies = faults_.duplicate_answers ? 2 : 1;
    for (int i = 0; i < copies; ++i) {
      reaction.sends.push_back({Port::kSearch, from, RespondBytes(camera), delay});
    }
    // Without junk_first, one junk datagram follows each camera's answers, and any junk left is
    // appended at the end: 2 cameras and 3 junk give answer, junk, answer, junk, junk.
    if (junk_sent < faults_.junk_count) add_junk();
  }
  while (junk_sent < faults_.junk_count) add_junk();
  return reaction;
}

Reaction Simulator::ApplySettings(const ParameterDatagram& datagram, const Peer& from) {
  const MacAddress target = datagram.mac_address();
  // If several records share a MAC, only the first one is changed.
  const auto camera = std::find_if(cameras_.begin(), cameras_.end(), [&](const SimulatedCamera& c) {
    return c.mac_address() == target;
  });
  if (camera == cameras_.end()) {
    if (log_ != nullptr) {
      *log_ << "ignored parameter datagram from " << from << " for " << FormatMacAddress(target)
            << ": not one of these cameras\n";
    }
    return {};
  }
  Reaction reaction;
  // Keeping the old settings leaves changed false, so no state file is written, but the
  // acknowledgement below still goes out.
  if (faults_.ack_without_apply || faults_.ack_without_apply_macs.contains(target)) {
    if (log_ != nullptr) *log_ << "kept the old settings of " << FormatMacAddress(target) << '\n';
  } else {
    ApplyParameterDatagram(*camera, datagram);
    if (log_ != nullptr) *log_ << "applied settings to " << FormatMacAddress(target) << '\n';
    reaction.changed = true;
  }
  // no_ack returns after the settings have been applied: changed stays true and nothing is sent.
  if (faults_.no_ack || faults_.no_ack_macs.contains(target)) return reaction;
  for (std::uint32_t i = 0; i < faults_.ack_junk_count; ++i) {
    // These are listed before the ack with the same delay, so they go out ahead of it.
    reaction.sends.push_back({Port::kSettings, from, JunkBytes(), faults_.ack_delay_ms});
  }
  // ack_mac changes only the MAC written into the acknowledgement; the camera that was matched is
  // still the one with target.
  const AckDatagram ack = MakeAck(faults_.ack_mac.value_or(target));
  const auto magic_end = ack.begin() + static_cast<std::ptrdiff_t>(kAckMagic.size());
  // A split acknowledgement is two datagrams, the magic and then the rest, and it gets no trailing
  // bytes.
  if (faults_.split_ack) {
    reaction.sends.push_back(
        {Port::kSettings, from, {ack.begin(), magic_end}, faults_.ack_delay_ms});
    reaction.sends.push_back({Port::kSettings, from, {magic_end, ack.end()}, faults_.ack_delay_ms});
  } else {
    std::vector<std::uint8_t> bytes(ack.begin(), ack.end());
    const std::vector<std::uint8_t> trailing = RandomBytes(faults_.ack_trailing);
    bytes.insert(bytes.end(), trailing.begin(), trailing.end());
    reaction.sends.push_back({Port::kSettings, from, std::move(bytes), faults_.ack_delay_ms});
  }
  return reaction;
}

std::vector<std::uint8_t> Simulator::RespondBytes(const SimulatedCamera& camera) const {
  const auto& record = camera.record.bytes();
  std::vector<std::uint8_t> bytes(record.begin(), record.end());
  // A shorter length cuts the record; a longer one pads it with kRespondPadding.
  if (faults_.respond_size) bytes.resize(*faults_.respond_size, kRespondPadding);
  return bytes;
}

std::vector<std::uint8_t> Simulator::RandomBytes(std::size_t count) {
  // Eight bytes a draw: thousands of junk datagrams of up to 64 KB must not hold up the answers.
  std::vector<std::uint8_t> bytes(count);
  // Each 64-bit draw fills up to eight bytes, lowest byte first. For 10 bytes, the second draw
  // fills bytes 8 and 9 and the rest of it is unused; 0 bytes take no draw.
  for (std::size_t i = 0; i < count; i += 8) {
    std::uint64_t draw = random_();
    for (std::size_t j = i; j < std::min(count, i + 8); ++j, draw >>= 8) {
      bytes[j] = static_cast<std::uint8_t>(draw);
    }
  }
  return bytes;
}

std::vector<std::uint8_t> Simulator::JunkBytes() {
  // junk_made_ counts junk made for searches and acks alike, so the kinds rotate across calls:
  // kind 0 is the short magic-led one, kind 4 the long one, and the other six are short.
  const std::uint64_t kind = junk_made_++ % kJunkKinds;
  const std::size_t most = std::min(faults_.junk_max_size, kMaxDatagramSize);
  // Both bounds are capped by most, and low never exceeds high, so the range stays valid: with
  // junk_max_size 500, the long kind is always exactly 500 bytes.
  const auto length = [&](std::size_t low, std::size_t high) {
    high = std::min(high, most);
    return std::uniform_int_distribution<std::size_t>(std::min(low, high), high)(random_);
  };
  if (kind == 0) {
    std::vector<std::uint8_t> bytes = RandomBytes(length(0, kRespondMinimumExclusive));
    // A length shorter than the magic keeps only the magic's first bytes.
    std::copy_n(kRespondMagic.begin(), std::min(bytes.size(), kRespondMagic.size()), bytes.begin());
    return bytes;
  }
  if (kind == kJunkKinds / 2) return RandomBytes(length(kJunkShortMost + 1, most));
  return RandomBytes(length(0, kJunkShortMost));
}

std::uint32_t Simulator::Jitter() {
  // A zero range skips the draw, so the generator is not advanced.
  if (faults_.answer_jitter_ms == 0) return 0;
  return std::uniform_int_distribution<std::uint32_t>(0, faults_.answer_jitter_ms)(random_);
}

namespace {

bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view magic) {
  return bytes.size() >= magic.size() &&
         std::equal(magic.begin(), magic.end(), bytes.begin(),
                    [](char m, std::uint8_t b) { return static_cast<std::uint8_t>(m) == b; });
}

void PrintHead(std::ostream& out, std::span<const std::uint8_t> bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // Shows up to 16 bytes as uppercase hex, each after a space, then " ..." if there are more:
  // bytes 01 AB FF give " 01 AB FF".
  const std::size_t shown = std::min<std::size_t>(bytes.size(), 16);
  for (std::size_t i = 0; i < shown; ++i) {
    out << ' ' << kHex[bytes[i] >> 4] << kHex[bytes[i] & 0xF];
  }
  if (shown < bytes.size()) out << " ...";
}

}  // namespace

std::string DescribeDatagram(std::span<const std::uint8_t> datagram) {
  std::ostringstream out;
  const std::size_t size = datagram.size();
  // The checks run in this order and the first match names the datagram.
  if (IsSearchDatagram(datagram)) {
    out << "search (" << size << " bytes)";
  } else if (const auto record = CameraRecord::FromDatagram(datagram)) {
    out << "respond (" << size << " bytes) mac_address=" << FormatMacAddress(record->mac_address())
        << " camera_description=\"" << TerminalTextFromWindows1252(record->camera_description())
        << "\" ip_address=" << FormatIpAddress(record->Address(record::kIpAddress));
  } else if (const auto parameters = ParameterDatagram::FromDatagram(datagram)) {
    out << "parameter (" << size << " bytes) " << *parameters;
  } else if (StartsWith(datagram, kAckMagic)) {
    out << "ack (" << size << " bytes)";
    // The first half of a split acknowledgement is a bare magic, so it is shown without a MAC.
    if (size >= kAckLength) {
      // The MAC is the six bytes right after the magic.
      out << " mac_address=" << FormatMacAddress(datagram.subspan(kAckMagic.size()).first<6>());
    }
  } else {
    out << "unrecognised (" << size << " bytes)";
    PrintHead(out, datagram);
  }
  return out.str();
}

}  // namespace tessaly::camsim
