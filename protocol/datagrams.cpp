/*
 * Byte-level access to the protocol's datagrams through field tables. CameraRecord and
 * ParameterDatagram each wrap a fixed byte array, and every field read or write goes through a
 * FieldSpec that Slice turns into a subspan, with the codecs doing the text conversions. The
 * tables' layouts are checked at compile time. Parsing checks the magic and the size before
 * anything is copied, and the search and ack datagrams are built from their magic constants. The
 * stream operators print every field except the magic, and a parameter datagram's password texts
 * appear only as asterisks.
 */
#include "protocol/datagrams.h"

#include <algorithm>
#include <ostream>

#include "base/terminal_text.h"
#include "protocol/codecs.h"
#include "protocol/secure_clear.h"

namespace tessaly {
namespace {

// The field tables are the one source of every offset: check at compile time that each table lies
// inside its datagram, in offset order, without overlaps, and that counted texts fit their slots.
template <std::size_t N>
constexpr bool IsSoundLayout(const std::array<FieldSpec, N>& fields, std::size_t size) {
  // Each field must start at or after the previous field's end, which proves both offset order and
  // the absence of overlap: a field at 10 of width 4 ends at 14, so a following field at offset 13
  // fails.
  std::size_t previous_end = 0;
  for (const FieldSpec& field : fields) {
    if (field.offset < previous_end || field.end() > size || field.width == 0) return false;
    // A counted text needs its length byte plus max_length characters, hence max_length at most
    // width - 1.
    if (field.kind == FieldKind::kCountedText &&
        (field.max_length == 0 || field.max_length > field.width - 1)) {
      return false;
    }
    previous_end = field.end();
  }
  return true;
}
// A table that breaks any of these rules stops compilation, so the Field accessors can slice
// fields taken from these tables without a run-time check.
static_assert(IsSoundLayout(record::kAll, kRecordSize));
static_assert(IsSoundLayout(parameter::kAll, kParameterDatagramSize));
static_assert(record::kMagic.width == kRespondMagic.size());
static_assert(parameter::kMagic.width == kParameterMagic.size());

bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view magic) {
  // A datagram shorter than the magic fails without being read; otherwise each magic character is
  // compared as an unsigned byte.
  return bytes.size() >= magic.size() &&
         std::equal(magic.begin(), magic.end(), bytes.begin(),
                    [](char m, std::uint8_t b) { return static_cast<std::uint8_t>(m) == b; });
}

template <std::size_t N>
std::span<const std::uint8_t> Slice(const std::array<std::uint8_t, N>& bytes,
                                    const FieldSpec& field) {
  return std::span<const std::uint8_t>(bytes).subspan(field.offset, field.width);
}

template <std::size_t N>
std::span<std::uint8_t> Slice(std::array<std::uint8_t, N>& bytes, const FieldSpec& field) {
  return std::span<std::uint8_t>(bytes).subspan(field.offset, field.width);
}

MacAddress MacAt(std::span<const std::uint8_t> field) {
  MacAddress mac{};
  std::copy_n(field.begin(), mac.size(), mac.begin());
  return mac;
}

// Built once at compile time, so SearchDatagram can hand out a span over this constant without
// building anything per call.
constexpr std::array<std::uint8_t, kSearchDatagramSize> kSearchBytes = [] {
  std::array<std::uint8_t, kSearchDatagramSize> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(kSearchMagic[i]);
  return bytes;
}();

}  // namespace

bool IsRespondDatagram(std::span<const std::uint8_t> datagram) {
  // The size must be strictly greater than kRespondMinimumExclusive, not merely equal to it.
  return datagram.size() > kRespondMinimumExclusive && StartsWith(datagram, kRespondMagic);
}

std::optional<CameraRecord> CameraRecord::FromDatagram(std::span<const std::uint8_t> datagram) {
  if (!IsRespondDatagram(datagram)) return std::nullopt;
  CameraRecord record;
  // At most kRecordSize bytes are copied: a longer datagram is cut, and a shorter one fills only
  // its own length of the record.
  std::copy_n(datagram.begin(), std::min(datagram.size(), kRecordSize), record.bytes_.begin());
  return record;
}

std::span<const std::uint8_t> CameraRecord::Field(const FieldSpec& field) const {
  return Slice(bytes_, field);
}

std::span<std::uint8_t> CameraRecord::Field(const FieldSpec& field) { return Slice(bytes_, field); }

MacAddress CameraRecord::mac_address() const { return MacAt(Field(record::kMacAddress)); }

Ipv4Address CameraRecord::Address(const FieldSpec& field) const {
  Ipv4Address address{};
  std::copy_n(Field(field).begin(), address.size(), address.begin());
  return address;
}

std::string CameraRecord::Text(const FieldSpec& field) const {
  return ReadCountedText(Field(field));
}

std::string CameraRecord::firmware_version() const {
  return ReadFixedText(Field(record::kFirmwareVersion));
}

ParameterDatagram::ParameterDatagram(const MacAddress& target) {
  std::copy(kParameterMagic.begin(), kParameterMagic.end(), bytes_.begin());
  // Only the magic and the target MAC are written here.
  std::copy(target.begin(), target.end(), Field(parameter::kMacAddress).begin());
}

ParameterDatagram::~ParameterDatagram() {
  // The bytes are wiped on destruction because a parameter datagram carries the fields listed in
  // parameter::kPasswords.
  SecureClear(bytes_);
}

std::optional<ParameterDatagram> ParameterDatagram::FromDatagram(
    std::span<const std::uint8_t> datagram) {
  // Unlike a respond datagram, a parameter datagram must have exactly the expected size; a longer
  // one is rejected rather than cut.
  if (datagram.size() != kParameterDatagramSize || !StartsWith(datagram, kParameterMagic)) {
    return std::nullopt;
  }
  ParameterDatagram result;
  std::copy(datagram.begin(), datagram.end(), result.bytes_.begin());
  return result;
}

std::span<const std::uint8_t> ParameterDatagram::Field(const FieldSpec& field) const {
  return Slice(bytes_, field);
}

std::span<std::uint8_t> ParameterDatagram::Field(const FieldSpec& field) {
  return Slice(bytes_, field);
}

MacAddress ParameterDatagram::mac_address() const { return MacAt(Field(parameter::kMacAddress)); }

Ipv4Address ParameterDatagram::Address(const FieldSpec& field) const {
  Ipv4Address address{};
  std::copy_n(Field(field).begin(), address.size(), address.begin());
  return address;
}

std::string ParameterDatagram::Text(const FieldSpec& field) const {
  return ReadCountedText(Field(field));
}

std::size_t ParameterDatagram::TextLength(const FieldSpec& field) const {
  if (Keeps(field)) return 0;
  // Like ReadCountedText, the stated length is cut to the slot's room, width - 1.
  return std::min<std::size_t>(bytes_[field.offset], field.width - 1);
}

void ParameterDatagram::SetAddress(const FieldSpec& field, const Ipv4Address& address) {
  std::copy(address.begin(), address.end(), Field(field).begin());
}

std::size_t ParameterDatagram::SetText(const FieldSpec& field, std::string_view text) {
  const auto slot = Field(field);
  // The slot is zeroed first because WriteCountedText clears nothing; otherwise the tail of a
  // longer earlier text would stay behind. The returned count can be less than text.size() when
  // the text is cut to max_length.
  std::fill(slot.begin(), slot.end(), std::uint8_t{0});
  return WriteCountedText(slot, field.max_length, text);
}

void ParameterDatagram::SetKeep(const FieldSpec& field) {
  const auto slot = Field(field);
  std::fill(slot.begin(), slot.end(), std::uint8_t{0});
  // A keep slot is the marker in the length byte with all other bytes zero.
  slot[0] = kKeepMarker;
}

std::span<const std::uint8_t> SearchDatagram() { return kSearchBytes; }

bool IsSearchDatagram(std::span<const std::uint8_t> datagram) {
  return datagram.size() == kSearchDatagramSize && StartsWith(datagram, kSearchMagic);
}

AckDatagram MakeAck(const MacAddress& mac) {
  AckDatagram ack{};
  std::copy(kAckMagic.begin(), kAckMagic.end(), ack.begin());
  // An ack is the ack magic immediately followed by the six bytes of the MAC.
  std::copy(mac.begin(), mac.end(), ack.begin() + static_cast<std::ptrdiff_t>(kAckMagic.size()));
  return ack;
}

namespace {

void PrintField(std::ostream& out, std::span<const std::uint8_t> bytes, const FieldSpec& field,
                bool mask_text) {
  out << field.name << '=';
  switch (field.kind) {
    case FieldKind::kMagic:
    case FieldKind::kFixedText:
      out << '"' << TerminalTextFromWindows1252(ReadFixedText(bytes)) << '"';
      break;
    case FieldKind::kMac:
      out << FormatMacAddress(bytes.first<6>());
      break;
    case FieldKind::kNumber:
      out << unsigned{bytes[0]};
      break;
    case FieldKind::kFlags: {
      static constexpr char kHex[] = "0123456789ABCDEF";
      // Flag bytes are printed as two upper-case hex digits, for example 0x5A.
      out << "0x" << kHex[bytes[0] >> 4] << kHex[bytes[0] & 0xF];
      break;
    }
    case FieldKind::kIpv4:
      out << FormatIpAddress(bytes.first<4>());
      break;
    case FieldKind::kCountedText:
      if (bytes[0] == kKeepMarker) {
        out << "<keep>";
      } else if (mask_text) {
        // Masking prints one '*' per character, so the length of a password can be seen but not
        // its content.
        out << '"' << std::string(ReadCountedText(bytes).size(), '*') << '"';
      } else {
        out << '"' << TerminalTextFromWindows1252(ReadCountedText(bytes)) << '"';
      }
      break;
  }
}

bool IsPassword(const FieldSpec& field) {
  // A field counts as a password only when both its offset and its name match an entry of
  // parameter::kPasswords.
  return std::any_of(parameter::kPasswords.begin(), parameter::kPasswords.end(),
                     [&](const FieldSpec& p) { return p.offset == field.offset && p.name == field.name; });
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const CameraRecord& record) {
  out << "CameraRecord{";
  const char* separator = "";
  for (const FieldSpec& field : record::kAll) {
    if (field.kind == FieldKind::kMagic) continue;
    out << separator;
    // Record fields are printed unmasked, since mask_text is always false here.
    PrintField(out, record.Field(field), field, false);
    separator = ", ";
  }
  return out << '}';
}

std::ostream& operator<<(std::ostream& out, const ParameterDatagram& datagram) {
  out << "ParameterDatagram{";
  const char* separator = "";
  for (const FieldSpec& field : parameter::kAll) {
    if (field.kind == FieldKind::kMagic) continue;
    out << separator;
    PrintField(out, datagram.Field(field), field, IsPassword(field));
    separator = ", ";
  }
  return out << '}';
}

}  // namespace tessaly
