/*
 * Builds the simulated cameras and applies settings to them. GenerateCameras calls GenerateCamera
 * once per index. It writes a blank record with the respond magic and a MAC made from the index,
 * then fills every field with values that vary with the index. Indices 0 to 2 then get edge values
 * over those defaults. Counted text slots hold a length byte and then the characters:
 * StoreSlotText writes them and SlotText reads them back. ApplyParameterDatagram uses both to copy
 * a datagram's texts and passwords into a camera.
 */
#include "tools/camsim/camera.h"

#include <algorithm>
#include <cstdio>

namespace tessaly::camsim {
namespace {

void PutAddress(CameraRecord& record, const FieldSpec& field, const Ipv4Address& address) {
  std::copy(address.begin(), address.end(), record.Field(field).begin());
}

void PutText(CameraRecord& record, const FieldSpec& field, std::string_view text) {
  StoreSlotText(record.Field(field), text);
}

// text cut or padded with a visible digit run to exactly length characters.
std::string Sized(std::string text, std::size_t length) {
  while (text.size() < length) text += static_cast<char>('0' + text.size() % 10);
  text.resize(length);
  return text;
}

std::string Numbered(const char* format, std::size_t n) {
  char text[64];
  // snprintf cuts the result to 63 characters and ends it with a zero.
  std::snprintf(text, sizeof text, format, n);
  return text;
}

constexpr std::uint8_t kImageFlagCycle[] = {0x00, 0x11, 0x22, 0x44, 0x55, 0x66, 0x7F, 0xF0};
constexpr std::uint8_t kOptionFlagCycle[] = {0x00, 0x01, 0x02, 0x10, 0x40, 0x80, 0xD3};

SimulatedCamera GenerateCamera(std::size_t index) {
  // n counts from 1, so the first camera's MAC ends 00-00-01. Index 299 gives n = 300 = 0x00012C
  // and 02-54-53-00-01-2C.
  const std::size_t n = index + 1;
  const MacAddress mac{0x02,
                       0x54,
                       0x53,
                       static_cast<std::uint8_t>(n >> 16),
                       static_cast<std::uint8_t>(n >> 8),
                       static_cast<std::uint8_t>(n)};
  SimulatedCamera camera{BlankRecord(mac), {}};
  CameraRecord& r = camera.record;

  const auto subnet = static_cast<std::uint8_t>(1 + index / 200);
  const auto host = static_cast<std::uint8_t>(10 + index % 200);
  const std::uint8_t network_type = static_cast<std::uint8_t>(index % 3);
  r.Field(record::kNetworkType)[0] = network_type;
  r.Field(record::kImageFlags)[0] = kImageFlagCycle[index % std::size(kImageFlagCycle)];
  r.Field(record::kOptionFlags)[0] = kOptionFlagCycle[index % std::size(kOptionFlagCycle)];
  PutAddress(r, record::kIpAddress, {192, 168, subnet, host});
  PutAddress(r, record::kGateway, {192, 168, subnet, 1});
  PutAddress(r, record::kSubnetMask, {255, 255, 255, 0});
  PutAddress(r, record::kDnsServer, {192, 0, 2, 53});
  PutAddress(r, record::kSmtpIpAddress, {192, 0, 2, 25});
  PutAddress(
      r, record::kUsedIpAddress,
      network_type == 0 ? Ipv4Address{192, 168, subnet, host} : Ipv4Address{198, 51, 100, host});

  PutText(r, record::kAdslUserName, Numbered("adsl%zu", n));
  PutText(r, record::kSmtpDomain, "mail.example.net");
  PutText(r, record::kEmailSender, Numbered("camera%zu@example.net", n));
  PutText(r, record::kEmailReceiver, "alerts@example.net");
  PutText(r, record::kEmailCopy, "security@example.org");
  PutText(r, record::kEmailAccount, Numbered("camera%zu", n));
  PutText(r, record::kCameraDescription, Numbered("Camera %zu", n));
  PutText(r, record::kDdnsUserName, Numbered("ddns%zu", n));
  PutText(r, record::kDdnsDomainName, Numbered("camera%zu.ddns.example.net", n));
  StoreFirmware(r, Numbered("V1.5.%zu", n % 100));
  r.Field(record::kEmailHour)[0] = static_cast<std::uint8_t>((7 + index) % 24);
  // Index 3 gives a minute of (15 + 21) % 60 = 36.
  r.Field(record::kEmailMinute)[0] = static_cast<std::uint8_t>((15 + 7 * index) % 60);
  r.Field(record::kEmailTriggerCount)[0] = static_cast<std::uint8_t>(index % 100);

  // Given in the order of parameter::kPasswords; two of them are empty.
  camera.passwords = {"adsl-secret", "ddns-secret", "mail-secret", "admin", "", "user", ""};

  // These cases run after the generated values, so each edge camera keeps every field the switch
  // leaves alone.
  switch (index) {
    case 0:  // longest description and firmware text, e-mail at 0:03
      PutText(r, record::kCameraDescription, Sized("Entrance camera, ground floor ", 40));
      StoreFirmware(r, "V2.11.0 2009-06-30");
      r.Field(record::kEmailHour)[0] = 0;
      r.Field(record::kEmailMinute)[0] = 3;
      r.Field(record::kEmailTriggerCount)[0] = 99;
      break;
    case 1:  // every text at the most characters the editor admits
      for (const FieldSpec& field : parameter::kEditableTexts) {
        PutText(r, field, Sized(std::string(field.name) + "-", field.max_length));
      }
      r.Field(record::kImageFlags)[0] = 0x5B;  // upside-down, middle, 50 Hz, QVGA middle
      r.Field(record::kOptionFlags)[0] = 0xD3;
      r.Field(record::kEmailHour)[0] = 23;
      r.Field(record::kEmailMinute)[0] = 59;
      break;
    case 2:  // flag bytes the editor never sends: image code 3, no brightness, reserved bits
      r.Field(record::kImageFlags)[0] = 0x36;
      r.Field(record::kOptionFlags)[0] = 0x2C;
      break;
    default:
      break;
  }
  return camera;
}

}  // namespace

void StoreFirmware(CameraRecord& record, std::string_view text) {
  auto field = record.Field(record::kFirmwareVersion);
  // Zeroing the whole field first means a shorter text leaves none of the old one behind.
  std::fill(field.begin(), field.end(), std::uint8_t{0});
  std::copy_n(text.begin(), std::min(text.size(), field.size()), field.begin());
}

CameraRecord BlankRecord(const MacAddress& mac) {
  CameraRecord record;
  std::copy(kRespondMagic.begin(), kRespondMagic.end(), record.Field(record::kMagic).begin());
  std::copy(mac.begin(), mac.end(), record.Field(record::kMacAddress).begin());
  return record;
}

std::string SlotText(std::span<const std::uint8_t> slot) {
  // A slot whose length byte is the keep marker reads as empty.
  if (slot.empty() || slot[0] == kKeepMarker) return {};
  // The length byte is capped to the slot's room: a length byte of 20 in an 8-byte slot yields 7
  // characters.
  const std::size_t length = std::min<std::size_t>(slot[0], slot.size() - 1);
  const auto chars = slot.subspan(1, length);
  return std::string(chars.begin(), chars.end());
}

void StoreSlotText(std::span<std::uint8_t> slot, std::string_view text) {
  if (slot.empty()) return;
  // Clearing the whole slot means a shorter text leaves no old bytes behind it.
  std::fill(slot.begin(), slot.end(), std::uint8_t{0});
  const std::size_t length = std::min(text.size(), slot.size() - 1);
  slot[0] = static_cast<std::uint8_t>(length);
  std::copy_n(text.begin(), length, slot.begin() + 1);
}

void ApplyParameterDatagram(SimulatedCamera& camera, const ParameterDatagram& datagram) {
  for (const FieldSpec& target : record::kAll) {
    // The record's magic and MAC address are never overwritten by a datagram.
    if (target.kind == FieldKind::kMagic || target.kind == FieldKind::kMac) continue;
    const FieldSpec* source = parameter::FieldNamed(target.name);
    if (source == nullptr) continue;  // not carried by the datagram
    const auto sent = datagram.Field(*source);
    if (target.kind == FieldKind::kCountedText) {
      if (datagram.Keeps(*source)) continue;
      // Reading with SlotText and writing with StoreSlotText caps the text to both the sent slot
      // and the record's slot.
      StoreSlotText(camera.record.Field(target), SlotText(sent));
    } else {
      std::copy(sent.begin(), sent.end(), camera.record.Field(target).begin());
    }
  }
  // Passwords live apart from the record, so they are taken in a loop of their own, index by
  // index.
  for (std::size_t i = 0; i < kPasswordCount; ++i) {
    const FieldSpec& password = parameter::kPasswords[i];
    if (datagram.Keeps(password)) continue;
    camera.passwords[i] = SlotText(datagram.Field(password));
  }
}

std::vector<SimulatedCamera> GenerateCameras(std::size_t count) {
  std::vector<SimulatedCamera> cameras;
  // Reserving first means the vector never reallocates while the cameras are built.
  cameras.reserve(count);
  for (std::size_t i = 0; i < count; ++i) cameras.push_back(GenerateCamera(i));
  return cameras;
}

}  // namespace tessaly::camsim
