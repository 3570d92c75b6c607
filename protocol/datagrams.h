#pragma once

// The four datagrams exchanged with cameras, the 528-byte camera record a respond datagram
// carries, and the table of every field in them. Texts and addresses are byte sequences; there are
// no multi-byte integers, so no byte-order question arises.

#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/addresses.h"

namespace tessaly {


inline constexpr std::string_view kSearchMagic = "VORTAK INFO SEARCH";
inline constexpr std::string_view kRespondMagic = "VORTAK INFO RESPOND";
inline constexpr std::string_view kParameterMagic = "VORTAK INFO PARAMETER ";
inline constexpr std::string_view kAckMagic = "VORTAK INFO ACK ";
static_assert(kSearchMagic.size() == 18 && kRespondMagic.size() == 19);
static_assert(kParameterMagic.size() == 22 && kAckMagic.size() == 16);

inline constexpr std::size_t kSearchDatagramSize = kSearchMagic.size();
inline constexpr std::size_t kRecordSize = 528;
inline constexpr std::size_t kParameterDatagramSize = 656;
inline constexpr std::size_t kAckLength = kAckMagic.size() + std::tuple_size_v<MacAddress>;
// A respond datagram is longer than this; shorter ones are not answers.
inline constexpr std::size_t kRespondMinimumExclusive = 20;

inline constexpr std::uint16_t kSearchPort = 15500;
inline constexpr std::uint16_t kSettingsPort = 15600;
inline constexpr std::string_view kBroadcastHost = "255.255.255.255";

// Length byte of a counted text that tells the camera to keep its value. Reads as empty.
inline constexpr std::uint8_t kKeepMarker = 255;

enum class FieldKind : std::uint8_t {
  kMagic,        // fixed text, no terminator
  kMac,          // 6 bytes
  kNumber,       // one unsigned byte
  kFlags,        // one packed flag byte
  kIpv4,         // 4 bytes, first dotted number first
  kCountedText,  // length byte, characters, zero bytes
  kFixedText,    // characters up to the first zero byte or the field's end
};

struct FieldSpec {
  std::string_view name;
  std::size_t offset;
  std::size_t width;
  FieldKind kind;
  std::size_t max_length = 0;  // counted texts: the most characters ever written

  constexpr std::size_t end() const { return offset + width; }
};

// Fields of the camera record (and of the respond datagram it is cut from).
namespace record {
inline constexpr FieldSpec kMagic{"magic", 0, 19, FieldKind::kMagic};
inline constexpr FieldSpec kMacAddress{"mac_address", 20, 6, FieldKind::kMac};
inline constexpr FieldSpec kNetworkType{"network_type", 28, 1, FieldKind::kNumber};
inline constexpr FieldSpec kImageFlags{"image_flags", 29, 1, FieldKind::kFlags};
inline constexpr FieldSpec kOptionFlags{"option_flags", 30, 1, FieldKind::kFlags};
inline constexpr FieldSpec kIpAddress{"ip_address", 32, 4, FieldKind::kIpv4};
inline constexpr FieldSpec kGateway{"gateway", 36, 4, FieldKind::kIpv4};
inline constexpr FieldSpec kSubnetMask{"subnet_mask", 40, 4, FieldKind::kIpv4};
inline constexpr FieldSpec kDnsServer{"dns_server", 44, 4, FieldKind::kIpv4};
inline constexpr FieldSpec kAdslUserName{"adsl_user_name", 48, 32, FieldKind::kCountedText, 30};
inline constexpr FieldSpec kSmtpDomain{"smtp_domain", 80, 32, FieldKind::kCountedText, 30};
inline constexpr FieldSpec kEmailSender{"email_sender", 112, 48, FieldKind::kCountedText, 40};
inline constexpr FieldSpec kEmailReceiver{"email_receiver", 160, 48, FieldKind::kCountedText, 40};
inline constexpr FieldSpec kEmailCopy{"email_copy", 208, 48, FieldKind::kCountedText, 40};
inline constexpr FieldSpec kEmailAccount{"email_account", 256, 48, FieldKind::kCountedText, 40};
inline constexpr FieldSpec kCameraDescription{"camera_description", 304, 48, FieldKind::kCountedText,
                                              40};
inline constexpr FieldSpec kDdnsUserName{"ddns_user_name", 352, 32, FieldKind::kCountedText, 30};
inline constexpr FieldSpec kDdnsDomainName{"ddns_domain_name", 384, 96, FieldKind::kCountedText,
                                           81};
inline constexpr FieldSpec kFirmwareVersion{"firmware_version", 480, 18, FieldKind::kFixedText};
inline constexpr FieldSpec kSmtpIpAddress{"smtp_ip_address", 512, 4, FieldKind::kIpv4};
inline constexpr FieldSpec kEmailHour{"email_hour", 516, 1, FieldKind::kNumber};
inline constexpr FieldSpec kEmailMinute{"email_minute", 517, 1, FieldKind::kNumber};
inline constexpr FieldSpec kEmailTriggerCount{"email_trigger_count", 518, 1, FieldKind::kNumber};
inline constexpr FieldSpec kUsedIpAddress{"used_ip_address", 519, 4, FieldKind::kIpv4};

inline constexpr std::array kAll{
    kMagic,         kMacAddress,       kNetworkType,  kImageFlags,      kOptionFlags,
    kIpAddress,     kGateway,          kSubnetMask,   kDnsServer,       kAdslUserName,
    kSmtpDomain,    kEmailSender,      kEmailReceiver, kEmailCopy,      kEmailAccount,
    kCameraDescription, kDdnsUserName, kDdnsDomainName, kFirmwareVersion, kSmtpIpAddress,
    kEmailHour,     kEmailMinute,      kEmailTriggerCount, kUsedIpAddress};

// The record field of this name; null when the record has no such field.
constexpr const FieldSpec* FieldNamed(std::string_view name) {
  for (const FieldSpec& field : kAll) {
    if (field.name == name) return &field;
  }
  return nullptr;
}
}  // namespace record

// Fields of the parameter datagram. Offsets 28 to 479 repeat the record's layout.
namespace parameter {
inline constexpr FieldSpec kMagic{"magic", 0, 22, FieldKind::kMagic};
inline constexpr FieldSpec kMacAddress{"mac_address", 22, 6, FieldKind::kMac};
inline constexpr FieldSpec kNetworkType = record::kNetworkType;
inline constexpr FieldSpec kImageFlags = record::kImageFlags;
inline constexpr FieldSpec kOptionFlags = record::kOptionFlags;
inline constexpr FieldSpec kIpAddress = record::kIpAddress;
inline constexpr FieldSpec kGateway = record::kGateway;
inline constexpr FieldSpec kSubnetMask = record::kSubnetMask;
inline constexpr FieldSpec kDnsServer = record::kDnsServer;
inline constexpr FieldSpec kAdslUserName = record::kAdslUserName;
inline constexpr FieldSpec kSmtpDomain = record::kSmtpDomain;
inline constexpr FieldSpec kEmailSender = record::kEmailSender;
inline constexpr FieldSpec kEmailReceiver = record::kEmailReceiver;
inline constexpr FieldSpec kEmailCopy = record::kEmailCopy;
inline constexpr FieldSpec kEmailAccount = record::kEmailAccount;
inline constexpr FieldSpec kCameraDescription = record::kCameraDescription;
inline constexpr FieldSpec kDdnsUserName = record::kDdnsUserName;
inline constexpr FieldSpec kDdnsDomainName = record::kDdnsDomainName;
inline constexpr FieldSpec kAdslPassword{"adsl_password", 480, 32, FieldKind::kCountedText, 20};
inline constexpr FieldSpec kDdnsPassword{"ddns_password", 512, 32, FieldKind::kCountedText, 21};
inline constexpr FieldSpec kEmailPassword{"email_password", 544, 32, FieldKind::kCountedText, 20};
inline constexpr FieldSpec kAdminPassword{"admin_password", 576, 16, FieldKind::kCountedText, 10};
inline constexpr FieldSpec kNewAdminPassword{"new_admin_password", 592, 16,
                                             FieldKind::kCountedText, 10};
inline constexpr FieldSpec kUserPassword{"user_password", 608, 16, FieldKind::kCountedText, 10};
inline constexpr FieldSpec kNewUserPassword{"new_user_password", 624, 16, FieldKind::kCountedText,
                                            10};
inline constexpr FieldSpec kSmtpIpAddress{"smtp_ip_address", 640, 4, FieldKind::kIpv4};
inline constexpr FieldSpec kEmailHour{"email_hour", 644, 1, FieldKind::kNumber};
inline constexpr FieldSpec kEmailMinute{"email_minute", 645, 1, FieldKind::kNumber};
inline constexpr FieldSpec kEmailTriggerCount{"email_trigger_count", 646, 1, FieldKind::kNumber};

// The nine texts the camera keeps when they come back unchanged, in the order they are filled.
inline constexpr std::array kEditableTexts{kAdslUserName,  kSmtpDomain,  kEmailSender,
                                           kEmailReceiver, kEmailCopy,   kEmailAccount,
                                           kCameraDescription, kDdnsUserName, kDdnsDomainName};
// The seven passwords, kept by the camera when sent empty, in the order they are filled.
inline constexpr std::array kPasswords{kAdslPassword,    kDdnsPassword, kEmailPassword,
                                       kAdminPassword,   kNewAdminPassword, kUserPassword,
                                       kNewUserPassword};

inline constexpr std::array kAll{
    kMagic,          kMacAddress,      kNetworkType,      kImageFlags,      kOptionFlags,
    kIpAddress,      kGateway,         kSubnetMask,       kDnsServer,       kAdslUserName,
    kSmtpDomain,     kEmailSender,     kEmailReceiver,    kEmailCopy,       kEmailAccount,
    kCameraDescription, kDdnsUserName, kDdnsDomainName,   kAdslPassword,    kDdnsPassword,
    kEmailPassword,  kAdminPassword,   kNewAdminPassword, kUserPassword,    kNewUserPassword,
    kSmtpIpAddress,  kEmailHour,       kEmailMinute,      kEmailTriggerCount};
// The parameter field of this name (the record's fields of the same name hold the same value);
// null when the datagram carries no such field.
constexpr const FieldSpec* FieldNamed(std::string_view name) {
  for (const FieldSpec& field : kAll) {
    if (field.name == name) return &field;
  }
  return nullptr;
}
}  // namespace parameter

// The 528-byte image of one respond datagram, zero-filled where the datagram was shorter.
class CameraRecord {
 public:
  using Bytes = std::array<std::uint8_t, kRecordSize>;

  CameraRecord() = default;
  explicit CameraRecord(const Bytes& bytes) : bytes_(bytes) {}

  // The record a respond datagram carries: its first 528 bytes, zero-filled when shorter.
  // Nothing when the datagram is not a respond datagram.
  static std::optional<CameraRecord> FromDatagram(std::span<const std::uint8_t> datagram);

  const Bytes& bytes() const { return bytes_; }
  Bytes& bytes() { return bytes_; }
  std::span<const std::uint8_t> Field(const FieldSpec& field) const;
  std::span<std::uint8_t> Field(const FieldSpec& field);

  MacAddress mac_address() const;
  std::uint8_t Number(const FieldSpec& field) const { return bytes_[field.offset]; }
  Ipv4Address Address(const FieldSpec& field) const;
  // Counted text as shown to the user (a length of 0 or 255 reads as empty).
  std::string Text(const FieldSpec& field) const;
  std::string firmware_version() const;
  std::string camera_description() const { return Text(record::kCameraDescription); }

  friend bool operator==(const CameraRecord&, const CameraRecord&) = default;

 private:
  Bytes bytes_{};
};

// Recognition: longer than 20 bytes and starting with the 19 bytes of the respond magic.
bool IsRespondDatagram(std::span<const std::uint8_t> datagram);

// The 656-byte datagram that writes one camera's settings.
class ParameterDatagram {
 public:
  using Bytes = std::array<std::uint8_t, kParameterDatagramSize>;

  ParameterDatagram() = default;
  // Zero-filled, with the magic and the target's MAC address written.
  explicit ParameterDatagram(const MacAddress& target);
  explicit ParameterDatagram(const Bytes& bytes) : bytes_(bytes) {}
  ParameterDatagram(const ParameterDatagram&) = default;
  ParameterDatagram& operator=(const ParameterDatagram&) = default;
  // The datagram carries passwords: every copy clears its bytes when it goes.
  ~ParameterDatagram();

  // A received datagram that is a parameter datagram (exactly 656 bytes, right magic).
  static std::optional<ParameterDatagram> FromDatagram(std::span<const std::uint8_t> datagram);

  const Bytes& bytes() const { return bytes_; }
  Bytes& bytes() { return bytes_; }
  std::span<const std::uint8_t> Field(const FieldSpec& field) const;
  std::span<std::uint8_t> Field(const FieldSpec& field);

  MacAddress mac_address() const;

  // Typed reading and writing, as CameraRecord reads: callers name a field, never an offset.
  std::uint8_t Number(const FieldSpec& field) const { return bytes_[field.offset]; }
  Ipv4Address Address(const FieldSpec& field) const;
  // A counted text as the camera will read it; empty for the keep marker (see Keeps).
  std::string Text(const FieldSpec& field) const;
  // The counted text's length byte, held to the slot's room; 0 for the keep marker.
  std::size_t TextLength(const FieldSpec& field) const;
  // The counted text carries the keep marker: the camera keeps its own value.
  bool Keeps(const FieldSpec& field) const { return bytes_[field.offset] == kKeepMarker; }

  void SetNumber(const FieldSpec& field, std::uint8_t value) { bytes_[field.offset] = value; }
  void SetAddress(const FieldSpec& field, const Ipv4Address& address);
  // Clears the slot, then writes at most field.max_length characters; returns how many.
  std::size_t SetText(const FieldSpec& field, std::string_view text);
  // Clears the slot and writes the keep marker.
  void SetKeep(const FieldSpec& field);

  friend bool operator==(const ParameterDatagram&, const ParameterDatagram&) = default;

 private:
  Bytes bytes_{};
};

using AckDatagram = std::array<std::uint8_t, kAckLength>;

// The 18 bytes of the search datagram.
std::span<const std::uint8_t> SearchDatagram();
bool IsSearchDatagram(std::span<const std::uint8_t> datagram);
// "VORTAK INFO ACK " followed by the camera's MAC address: what a camera answers, and what the
// settings write waits for.
AckDatagram MakeAck(const MacAddress& mac);

std::ostream& operator<<(std::ostream& out, const CameraRecord& record);
// Passwords are shown masked; the keep marker shows as <keep>.
std::ostream& operator<<(std::ostream& out, const ParameterDatagram& datagram);

}  // namespace tessaly
