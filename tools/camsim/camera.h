#pragma once

// One simulated camera: the record it reports to a search and the passwords it keeps to itself,
// and how it takes a parameter datagram.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/datagrams.h"

namespace tessaly::camsim {

inline constexpr std::size_t kPasswordCount = parameter::kPasswords.size();

struct SimulatedCamera {
  CameraRecord record;
  // In the order of parameter::kPasswords.
  std::array<std::string, kPasswordCount> passwords;

  MacAddress mac_address() const { return record.mac_address(); }

  friend bool operator==(const SimulatedCamera&, const SimulatedCamera&) = default;
};

// A record with the respond magic and the MAC address written and everything else zero.
CameraRecord BlankRecord(const MacAddress& mac);

// Writes the fixed-width firmware text, cut to 18 characters, zero-filled after it.
void StoreFirmware(CameraRecord& record, std::string_view text);

// The characters a counted text slot holds, byte for byte (zero bytes included): the length byte
// cut to the slot's room, 255 read as empty.
std::string SlotText(std::span<const std::uint8_t> slot);

// Clears the slot and stores text in it. Texts longer than the slot's room (width - 1) are cut;
// callers that must refuse them check SlotRoom first.
void StoreSlotText(std::span<std::uint8_t> slot, std::string_view text);
inline std::size_t SlotRoom(const FieldSpec& field) {
  return field.width - 1;
}

// Takes a parameter datagram the way the camera does: a text or password whose length byte is the
// keep marker stays as it was; every other field takes the sent value. The caller has already
// checked that the datagram is addressed to this camera. Fields the datagram does not carry
// (mac_address, firmware_version, used_ip_address) stay as they were.
void ApplyParameterDatagram(SimulatedCamera& camera, const ParameterDatagram& datagram);

// count cameras with distinct locally administered MAC addresses (02-54-53-..), varied settings and
// every field filled. The first few carry edge values: a 40-character description and an
// 18-character firmware text, every text at its longest, e-mail time 0:03, flag codes the editor
// never sends.
std::vector<SimulatedCamera> GenerateCameras(std::size_t count);

}  // namespace tessaly::camsim
