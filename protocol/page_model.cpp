#include "protocol/page_model.h"

#include <algorithm>
#include <limits>
#include <span>

#include "protocol/codecs.h"
#include "protocol/page_table.h"
#include "protocol/secure_clear.h"

namespace tessaly {
namespace {

// The page member behind a field, found through the page table so that the mapping is stated
// once. A field that no page text feeds stops the build (the index is out of the table).
constexpr std::string PageValues::*MemberFor(const FieldSpec& field) {
  return kPageTable.at(TextEntryIndexForField(field)).text;
}

// The members behind a list of fields, in the list's order.
template <std::size_t N>
constexpr std::array<std::string PageValues::*, N> MembersFor(
    const std::array<FieldSpec, N>& fields) {
  std::array<std::string PageValues::*, N> members{};
  for (std::size_t i = 0; i < N; ++i) members[i] = MemberFor(fields[i]);
  return members;
}

constexpr auto kEditableTextMembers = MembersFor(parameter::kEditableTexts);
constexpr auto kPasswordMembers = MembersFor(parameter::kPasswords);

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

void PutAddress(ParameterDatagram& datagram, const FieldSpec& field, const Ipv4Address& address) {
  std::copy(address.begin(), address.end(), datagram.Field(field).begin());
}

ParameterBuild Refuse(CheckedField field) {
  return ParameterBuild{std::nullopt, field};
}

bool InRange(const std::optional<std::int32_t>& value, std::int32_t low, std::int32_t high) {
  return value.has_value() && *value >= low && *value <= high;
}

}  // namespace

PageValues::~PageValues() {
  for (const auto member : kPasswordMembers) SecureClear(this->*member);
}

PageValues PageValuesFromRecord(const CameraRecord& record) {
  PageValues page;
  const ImageSettings image = DecodeImageFlags(record.Number(record::kImageFlags));
  const OptionSettings options = DecodeOptionFlags(record.Number(record::kOptionFlags));
  const auto address = [&](const FieldSpec& field) {
    return FormatIpAddress(record.Address(field));
  };
  const auto number = [&](const FieldSpec& field) {
    return std::to_string(unsigned{record.Number(field)});
  };

  page.mac_address = FormatMacAddress(record.mac_address());
  page.used_ip_address = address(record::kUsedIpAddress);
  page.firmware_version = record.firmware_version();
  page.camera_description = record.Text(record::kCameraDescription);
  page.motion_image = options.motion_image;
  page.anti_flicker = image.anti_flicker;
  page.image_resolution = image.resolution;
  page.image_quality = image.quality;
  page.image_brightness = image.brightness;
  page.upside_down = image.orientation;
  page.network_type = record.Number(record::kNetworkType);
  page.ip_address = address(record::kIpAddress);
  page.subnet_mask = address(record::kSubnetMask);
  page.gateway = address(record::kGateway);
  page.dns_server = address(record::kDnsServer);
  page.adsl_user_name = record.Text(record::kAdslUserName);
  page.ddns_user_name = record.Text(record::kDdnsUserName);
  page.ddns_domain_name = record.Text(record::kDdnsDomainName);
  page.smtp_domain = record.Text(record::kSmtpDomain);
  page.email_sender = record.Text(record::kEmailSender);
  page.email_receiver = record.Text(record::kEmailReceiver);
  page.email_copy = record.Text(record::kEmailCopy);
  page.email_account = record.Text(record::kEmailAccount);
  page.time_email = options.time_email;
  page.email_authentication = options.email_authentication;
  page.user_password_option = options.user_password;
  page.smtp_ip_address = address(record::kSmtpIpAddress);
  page.hour = number(record::kEmailHour);
  page.minute = number(record::kEmailMinute);
  page.trigger_count = number(record::kEmailTriggerCount);
  page.smtp_server_type = options.smtp_server_type;

  // A value the group has no item for shows no choice, never the previous camera's.
  for (const PageEntry& entry : kPageTable) {
    if (!entry.is_choice()) continue;
    int& index = page.*entry.index;
    if (index < 0 || static_cast<std::size_t>(index) >= entry.item_count) index = -1;
  }
  return page;
}

bool HourMinuteEnabled(int time_email) {
  return time_email == 1;
}

SmtpEditsEnabled SmtpServerEditsEnabled(int smtp_server_type) {
  const bool by_address = smtp_server_type == 1;
  return SmtpEditsEnabled{.smtp_domain = !by_address, .smtp_ip_address = by_address};
}

std::optional<std::int32_t> ReadDecimal(std::string_view text) {
  std::size_t pos = 0;
  const auto is_space = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
  };
  while (pos < text.size() && is_space(text[pos])) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  // The magnitude may reach 2^31 only for a negative number.
  const std::int64_t most =
      std::int64_t{std::numeric_limits<std::int32_t>::max()} + (negative ? 1 : 0);
  std::int64_t magnitude = 0;
  for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
    magnitude = magnitude * 10 + (text[pos] - '0');
    if (magnitude > most) return std::nullopt;
  }
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

ParameterBuild BuildParameterDatagram(const PageValues& page, const CameraRecord& target) {
  ParameterDatagram datagram(target.mac_address());

  // No selection (-1) goes out as 255.
  datagram.Field(parameter::kNetworkType)[0] = static_cast<std::uint8_t>(page.network_type);
  datagram.Field(parameter::kImageFlags)[0] =
      EncodeImageFlags(ImageSettings{.orientation = page.upside_down,
                                     .brightness = page.image_brightness,
                                     .anti_flicker = page.anti_flicker,
                                     .quality = page.image_quality,
                                     .resolution = page.image_resolution});
  OptionSettings options{.smtp_server_type = 0,  // set last, after every check has passed
                         .time_email = page.time_email,
                         .email_authentication = page.email_authentication,
                         .motion_image = page.motion_image,
                         .user_password = page.user_password_option};
  datagram.Field(parameter::kOptionFlags)[0] = EncodeOptionFlags(options);

  for (const AddressField& address : kNetworkAddresses) {
    const auto parsed = ParseAddressEdit(page.*address.value);
    if (!parsed || parsed->count != 4) return Refuse(address.check);
    PutAddress(datagram, address.field, parsed->bytes);
  }

  // A text the record already holds goes out as the keep marker, so the camera keeps its own
  // copy; the comparison is byte for byte, case included.
  for (std::size_t i = 0; i < kEditableTextMembers.size(); ++i) {
    const FieldSpec& field = parameter::kEditableTexts[i];
    const auto slot = datagram.Field(field);
    WriteCountedText(slot, field.max_length, page.*kEditableTextMembers[i]);
    const auto entered = CharactersOf(slot);
    const auto held = CharactersOf(target.Field(field));
    if (std::equal(entered.begin(), entered.end(), held.begin(), held.end())) {
      std::fill(slot.begin(), slot.end(), std::uint8_t{0});
      slot[0] = kKeepMarker;
    }
  }

  // An empty password means keep: a password can never be set to the empty text.
  for (std::size_t i = 0; i < kPasswordMembers.size(); ++i) {
    const FieldSpec& field = parameter::kPasswords[i];
    const auto slot = datagram.Field(field);
    if (WriteCountedText(slot, field.max_length, page.*kPasswordMembers[i]) == 0) {
      slot[0] = kKeepMarker;
    }
  }

  // Checked whatever the server type shows; no number at all means 0.0.0.0.
  const auto smtp = ParseAddressEdit(page.smtp_ip_address);
  if (!smtp || (smtp->count >= 1 && smtp->count <= 3)) return Refuse(CheckedField::kSmtpIpAddress);
  PutAddress(datagram, parameter::kSmtpIpAddress, smtp->count == 4 ? smtp->bytes : Ipv4Address{});

  // Read whatever Time E-mail shows, both before either is judged.
  const auto hour = ReadDecimal(page.hour);
  const auto minute = ReadDecimal(page.minute);
  if (!InRange(hour, 0, 23)) return Refuse(CheckedField::kEmailHour);
  if (!InRange(minute, 0, 59)) return Refuse(CheckedField::kEmailMinute);
  if (*hour == 0 && *minute < 3) return Refuse(CheckedField::kEmailTime);
  datagram.Field(parameter::kEmailHour)[0] = static_cast<std::uint8_t>(*hour);
  datagram.Field(parameter::kEmailMinute)[0] = static_cast<std::uint8_t>(*minute);

  const auto trigger_count = ReadDecimal(page.trigger_count);
  if (!InRange(trigger_count, 0, 99)) return Refuse(CheckedField::kEmailTriggerCount);
  datagram.Field(parameter::kEmailTriggerCount)[0] = static_cast<std::uint8_t>(*trigger_count);

  options.smtp_server_type = page.smtp_server_type;
  datagram.Field(parameter::kOptionFlags)[0] = EncodeOptionFlags(options);
  return ParameterBuild{datagram, std::nullopt};
}

}  // namespace tessaly
