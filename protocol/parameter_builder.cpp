#include "protocol/parameter_builder.h"

#include <algorithm>
#include <span>

#include "protocol/codecs.h"
#include "protocol/page_model.h"
#include "protocol/page_table.h"

namespace tessaly {
namespace {

// The page member behind a field, found through the page table so that the mapping is stated
// once. A field that no page text feeds stops the build (the index is out of the table).
constexpr std::string PageValues::*MemberFor(const FieldSpec& field) {
  return kPageTable.at(TextEntryIndexForField(field)).text;
}

struct AddressField {
  std::string PageValues::*value;
  FieldSpec field;
  CheckedField check;
};

constexpr AddressField Address(const FieldSpec& field, CheckedField check) {
  return AddressField{MemberFor(field), field, check};
}

// In the order they are checked.
constexpr std::array kNetworkAddresses{
    Address(parameter::kIpAddress, CheckedField::kIpAddress),
    Address(parameter::kSubnetMask, CheckedField::kSubnetMask),
    Address(parameter::kGateway, CheckedField::kGateway),
    Address(parameter::kDnsServer, CheckedField::kDnsServer),
};

// Characters of a counted text slot up to their first zero byte, never beyond the slot. The
// length byte is not consulted.
std::span<const std::uint8_t> CharactersOf(std::span<const std::uint8_t> slot) {
  const auto chars = slot.subspan(1);
  return chars.first(static_cast<std::size_t>(
      std::find(chars.begin(), chars.end(), std::uint8_t{0}) - chars.begin()));
}

// Nothing for a text too long to be an address, which is refused rather than read in part.
std::optional<ParsedIpAddress> ParseAddressEdit(std::string_view text) {
  if (text.size() > kAddressTextLimit) return std::nullopt;
  return ParseIpAddress(text);
}

ParameterBuild Refuse(CheckedField field) {
  return ParameterBuild{std::nullopt, field};
}

bool InRange(const std::optional<std::int32_t>& value, std::int32_t low, std::int32_t high) {
  return value.has_value() && *value >= low && *value <= high;
}

}  // namespace

ParameterBuild BuildParameterDatagram(const PageValues& page, const CameraRecord& target) {
  ParameterDatagram datagram(target.mac_address());

  // The radio groups; no selection (-1) goes out as 255 in the network type, and as what the
  // flag codecs make of it in the packed bytes.
  ImageSettings image;
  OptionSettings options;
  for (const PageEntry& entry : kPageTable) {
    if (!entry.is_choice()) continue;
    const int index = page.*entry.index;
    if (entry.image_bits != nullptr) {
      image.*entry.image_bits = index;
    } else if (entry.option_bits != nullptr) {
      options.*entry.option_bits = index;
    } else {
      datagram.SetNumber(*entry.field, static_cast<std::uint8_t>(index));
    }
  }
  datagram.SetNumber(parameter::kImageFlags, EncodeImageFlags(image));
  datagram.SetNumber(parameter::kOptionFlags, EncodeOptionFlags(options));

  for (const AddressField& address : kNetworkAddresses) {
    const auto parsed = ParseAddressEdit(page.*address.value);
    if (!parsed || parsed->count != 4) return Refuse(address.check);
    datagram.SetAddress(address.field, parsed->bytes);
  }

  // A text the record already holds goes out as the keep marker, so the camera keeps its own
  // copy; the comparison is byte for byte, case included.
  for (const FieldSpec& field : parameter::kEditableTexts) {
    datagram.SetText(field, page.*MemberFor(field));
    const auto entered = CharactersOf(datagram.Field(field));
    const auto held = CharactersOf(target.Field(field));
    if (std::equal(entered.begin(), entered.end(), held.begin(), held.end())) {
      datagram.SetKeep(field);
    }
  }

  // An empty password means keep: a password can never be set to the empty text.
  for (const FieldSpec& field : parameter::kPasswords) {
    if (datagram.SetText(field, page.*MemberFor(field)) == 0) datagram.SetKeep(field);
  }

  // Checked whatever the server type shows; no number at all means 0.0.0.0.
  const auto smtp = ParseAddressEdit(page.smtp_ip_address);
  if (!smtp || (smtp->count >= 1 && smtp->count <= 3)) return Refuse(CheckedField::kSmtpIpAddress);
  datagram.SetAddress(parameter::kSmtpIpAddress, smtp->count == 4 ? smtp->bytes : Ipv4Address{});

  // Read whatever Time E-mail shows, both before either is judged.
  const auto hour = ReadDecimal(page.hour);
  const auto minute = ReadDecimal(page.minute);
  if (!InRange(hour, 0, 23)) return Refuse(CheckedField::kEmailHour);
  if (!InRange(minute, 0, 59)) return Refuse(CheckedField::kEmailMinute);
  if (*hour == 0 && *minute < 3) return Refuse(CheckedField::kEmailTime);
  datagram.SetNumber(parameter::kEmailHour, static_cast<std::uint8_t>(*hour));
  datagram.SetNumber(parameter::kEmailMinute, static_cast<std::uint8_t>(*minute));

  const auto trigger_count = ReadDecimal(page.trigger_count);
  if (!InRange(trigger_count, 0, 99)) return Refuse(CheckedField::kEmailTriggerCount);
  datagram.SetNumber(parameter::kEmailTriggerCount, static_cast<std::uint8_t>(*trigger_count));

  return ParameterBuild{datagram, std::nullopt};
}

}  // namespace tessaly
