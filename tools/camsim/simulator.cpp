#include "tools/camsim/simulator.h"

#include <algorithm>
#include <ostream>
#include <sstream>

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
  for (const SimulatedCamera& camera : cameras_) {
    const std::uint32_t delay = Jitter();
    const int copies = faults_.duplicate_answers ? 2 : 1;
    for (int i = 0; i < copies; ++i) {
      reaction.sends.push_back({Port::kSearch, from, RespondBytes(camera), delay});
    }
    if (junk_sent < faults_.junk_count) add_junk();
  }
  while (junk_sent < faults_.junk_count) add_junk();
  return reaction;
}

Reaction Simulator::ApplySettings(const ParameterDatagram& datagram, const Peer& from) {
  const MacAddress target = datagram.mac_address();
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
  ApplyParameterDatagram(*camera, datagram);
  if (log_ != nullptr) *log_ << "applied settings to " << FormatMacAddress(target) << '\n';

  Reaction reaction;
  reaction.changed = true;
  if (faults_.no_ack) return reaction;
  const AckDatagram ack = MakeAck(faults_.ack_mac.value_or(target));
  const auto magic_end = ack.begin() + static_cast<std::ptrdiff_t>(kAckMagic.size());
  if (faults_.split_ack) {
    reaction.sends.push_back(
        {Port::kSettings, from, {ack.begin(), magic_end}, faults_.ack_delay_ms});
    reaction.sends.push_back({Port::kSettings, from, {magic_end, ack.end()}, faults_.ack_delay_ms});
  } else {
    reaction.sends.push_back(
        {Port::kSettings, from, {ack.begin(), ack.end()}, faults_.ack_delay_ms});
  }
  return reaction;
}

std::vector<std::uint8_t> Simulator::RespondBytes(const SimulatedCamera& camera) const {
  const auto& record = camera.record.bytes();
  std::vector<std::uint8_t> bytes(record.begin(), record.end());
  if (faults_.respond_size) bytes.resize(*faults_.respond_size, kRespondPadding);
  return bytes;
}

std::vector<std::uint8_t> Simulator::JunkBytes() {
  std::uniform_int_distribution<std::size_t> length(0, kMaxDatagramSize);
  std::uniform_int_distribution<unsigned> byte(0, 255);
  std::vector<std::uint8_t> bytes(length(random_));
  for (auto& b : bytes) b = static_cast<std::uint8_t>(byte(random_));
  return bytes;
}

std::uint32_t Simulator::Jitter() {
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
  if (IsSearchDatagram(datagram)) {
    out << "search (" << size << " bytes)";
  } else if (const auto record = CameraRecord::FromDatagram(datagram)) {
    out << "respond (" << size << " bytes) mac_address=" << FormatMacAddress(record->mac_address())
        << " camera_description=\"" << record->camera_description()
        << "\" ip_address=" << FormatIpAddress(record->Address(record::kIpAddress));
  } else if (const auto parameters = ParameterDatagram::FromDatagram(datagram)) {
    out << "parameter (" << size << " bytes) " << *parameters;
  } else if (StartsWith(datagram, kAckMagic)) {
    out << "ack (" << size << " bytes)";
    if (size >= kAckLength) {
      out << " mac_address=" << FormatMacAddress(datagram.subspan(kAckMagic.size()).first<6>());
    }
  } else {
    out << "unrecognised (" << size << " bytes)";
    PrintHead(out, datagram);
  }
  return out.str();
}

}  // namespace tessaly::camsim
