// Save's datagram from any page values (texts of any length and byte, radio indices of any value)
// and any target record: refused at the first failing check, otherwise every byte as the rules
// give it; a keep marker goes out only for a text the camera already holds or an empty password.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "protocol/codecs.h"
#include "protocol/datagrams.h"
#include "protocol/page_model.h"
#include "protocol/parameter_builder.h"
#include "protocol/page_table.h"
#include "protocol/user_messages.h"
#include "tests/fuzz/fuzz_check.h"

namespace tessaly {
namespace {

// Every page entry gets a value, so a single input can fail any check or pass them all.
PageValues FuzzedPages(FuzzedDataProvider& input) {
  PageValues page;
  for (const PageEntry& entry : kPageTable) {
    if (entry.is_choice()) {
      // Mostly the values a group can hold, sometimes anything at all.
      page.*entry.index = input.ConsumeBool() ? input.ConsumeIntegral<int>()
                                              : input.ConsumeIntegralInRange<int>(-1, 3);
    } else {
      // Up to 300 arbitrary bytes, zero bytes included, which is longer than any field can hold.
      page.*entry.text = input.ConsumeRandomLengthString(300);
    }
  }
  return page;
}

// An empty span counts as all zero, so a slot filled to its last byte passes the tail checks.
bool AllZero(std::span<const std::uint8_t> bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

// The reading of an address edit: too long to be read, or the count of numbers and the bytes.
std::optional<ParsedIpAddress> Address(const std::string& text) {
  // A text over the limit gives nothing, which FirstRefusal treats the same as a malformed
  // address.
  if (text.size() > kAddressTextLimit) return std::nullopt;
  return ParseIpAddress(text);
}

// The checks in the order Save runs them; nothing when every one passes.
std::optional<CheckedField> FirstRefusal(const PageValues& page) {
  // The order here is the order of refusal: with both the mask and the gateway bad, the mask is
  // reported.
  const std::pair<const std::string*, CheckedField> addresses[] = {
      {&page.ip_address, CheckedField::kIpAddress},
      {&page.subnet_mask, CheckedField::kSubnetMask},
      {&page.gateway, CheckedField::kGateway},
      {&page.dns_server, CheckedField::kDnsServer},
  };
  for (const auto& [text, field] : addresses) {
    const auto parsed = Address(*text);
    if (!parsed || parsed->count != 4) return field;
  }
  const auto smtp = Address(page.smtp_ip_address);
  // The SMTP address may also be left without numbers; only a count of 1 to 3 is refused. For
  // example, "10.0" has count 2 and is refused.
  if (!smtp || (smtp->count >= 1 && smtp->count <= 3)) return CheckedField::kSmtpIpAddress;
  const auto hour = ReadDecimal(page.hour);
  const auto minute = ReadDecimal(page.minute);
  // The hour is checked before the minute, so "24" and "75" together report the hour.
  if (!hour || *hour < 0 || *hour > 23) return CheckedField::kEmailHour;
  if (!minute || *minute < 0 || *minute > 59) return CheckedField::kEmailMinute;
  // A time in the first three minutes is refused: 00:02 fails and 00:03 passes.
  if (*hour == 0 && *minute < 3) return CheckedField::kEmailTime;
  const auto trigger = ReadDecimal(page.trigger_count);
  if (!trigger || *trigger < 0 || *trigger > 99) return CheckedField::kEmailTriggerCount;
  return std::nullopt;
}

// Characters up to the first zero byte.
std::string_view UpToZero(std::string_view text) {
  return text.substr(0, text.find('\0'));
}

// The keep marker is expected when the entered text, cut to max_length and read up to a zero byte,
// equals what the target holds. Otherwise slot[0] is the cut length, which counts any zero bytes.
// For example, with max_length 4, "abcdef" gives 4 followed by "abcd".
void CheckText(const ParameterDatagram& sent, const CameraRecord& target, const FieldSpec& field,
               const std::string& entered) {
  const auto slot = sent.Field(field);
  const std::string_view written = std::string_view(entered).substr(0, field.max_length);
  // subspan(1) skips the slot's length byte; the held text is read only up to its first zero byte.
  const std::string_view held = UpToZero(fuzz::AsText(target.Field(field).subspan(1)));
  const std::string what = std::string(field.name) + " \"" + fuzz::Escaped(entered) + "\"";
  if (UpToZero(written) == held) {
    FUZZ_CHECK(slot[0] == kKeepMarker && AllZero(slot.subspan(1)), what);
    return;
  }
  FUZZ_CHECK(slot[0] == written.size(), what);
  FUZZ_CHECK(fuzz::AsText(slot.subspan(1, written.size())) == written, what);
  FUZZ_CHECK(AllZero(slot.subspan(1 + written.size())), what);
}

void CheckPassword(const ParameterDatagram& sent, const FieldSpec& field,
                   const std::string& entered) {
  const auto slot = sent.Field(field);
  const std::string_view written = std::string_view(entered).substr(0, field.max_length);
  const std::string what = std::string(field.name);  // never the password itself
  // Unlike a text, a password is never compared with the target; only an empty one keeps the
  // camera's.
  if (written.empty()) {
    FUZZ_CHECK(slot[0] == kKeepMarker && AllZero(slot.subspan(1)), what);
    return;
  }
  FUZZ_CHECK(slot[0] == written.size() && fuzz::AsText(slot.subspan(1, written.size())) == written,
             what);
  FUZZ_CHECK(AllZero(slot.subspan(1 + written.size())), what);
}

void CheckDatagram(const ParameterDatagram& sent, const PageValues& page,
                   const CameraRecord& target) {
  const auto& bytes = sent.bytes();
  FUZZ_CHECK(fuzz::AsText(sent.Field(parameter::kMagic)) == kParameterMagic, "");
  FUZZ_CHECK(sent.mac_address() == target.mac_address(), "");
  // The index is cast to a byte, so -1 is sent as 255.
  FUZZ_CHECK(bytes[parameter::kNetworkType.offset] == static_cast<std::uint8_t>(page.network_type),
             "");
  // Bit 0 is upside_down, bits 1–2 brightness, bit 3 anti_flicker, bits 4–5 quality, and bit 6 any
  // nonzero resolution. For example, 1, 2, 0, 1, 5 give 1+4+16+64 = 85.
  const unsigned image = (page.upside_down & 1) | (page.image_brightness & 3) << 1 |
                         (page.anti_flicker & 1) << 3 | (page.image_quality & 3) << 4 |
                         (page.image_resolution != 0 ? 1u : 0u) << 6;
  FUZZ_CHECK(bytes[parameter::kImageFlags.offset] == image, std::to_string(image));
  // Bits 2, 3 and 5 stay clear.
  const unsigned options = (page.smtp_server_type & 1) | (page.time_email & 1) << 1 |
                           (page.email_authentication & 1) << 4 | (page.motion_image & 1) << 6 |
                           (page.user_password_option & 1) << 7;
  FUZZ_CHECK(bytes[parameter::kOptionFlags.offset] == options, std::to_string(options));
  // These bytes must stay zero whatever the page holds.
  FUZZ_CHECK(bytes[31] == 0, "");
  FUZZ_CHECK(AllZero(std::span(bytes).subspan(647)), "");

  const std::pair<const std::string*, const FieldSpec*> addresses[] = {
      {&page.ip_address, &parameter::kIpAddress},
      {&page.subnet_mask, &parameter::kSubnetMask},
      {&page.gateway, &parameter::kGateway},
      {&page.dns_server, &parameter::kDnsServer},
  };
  // Every address here has already passed with count 4, so its parsed bytes are sent unchanged.
  for (const auto& [text, field] : addresses) {
    FUZZ_CHECK(std::ranges::equal(sent.Field(*field), ParseIpAddress(*text).bytes),
               std::string(field->name));
  }
  const ParsedIpAddress smtp = ParseIpAddress(page.smtp_ip_address);
  // An SMTP address without four numbers passed only with no numbers at all, and is sent as zeros.
  const Ipv4Address smtp_bytes = smtp.count == 4 ? smtp.bytes : Ipv4Address{};
  FUZZ_CHECK(std::ranges::equal(sent.Field(parameter::kSmtpIpAddress), smtp_bytes), "");

  // Pairs texts with kEditableTexts by position, so this order must follow that table.
  const std::string* texts[] = {
      &page.adsl_user_name,     &page.smtp_domain,    &page.email_sender,
      &page.email_receiver,     &page.email_copy,     &page.email_account,
      &page.camera_description, &page.ddns_user_name, &page.ddns_domain_name};
  for (std::size_t i = 0; i < parameter::kEditableTexts.size(); ++i) {
    CheckText(sent, target, parameter::kEditableTexts[i], *texts[i]);
  }
  const std::string* passwords[] = {
      &page.adsl_password,      &page.ddns_password, &page.email_password,   &page.admin_password,
      &page.new_admin_password, &page.user_password, &page.new_user_password};
  for (std::size_t i = 0; i < parameter::kPasswords.size(); ++i) {
    CheckPassword(sent, parameter::kPasswords[i], *passwords[i]);
  }
  // Dereferencing is valid because an accepted build means these texts read within 0..23, 0..59
  // and 0..99.
  FUZZ_CHECK(bytes[parameter::kEmailHour.offset] == *ReadDecimal(page.hour), "");
  FUZZ_CHECK(bytes[parameter::kEmailMinute.offset] == *ReadDecimal(page.minute), "");
  FUZZ_CHECK(bytes[parameter::kEmailTriggerCount.offset] == *ReadDecimal(page.trigger_count), "");
}

}  // namespace
}  // namespace tessaly

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tessaly;
  FuzzedDataProvider input(data, size);
  CameraRecord target;
  // A short input returns fewer bytes; the rest of target keeps its constructed contents.
  const auto record_bytes = input.ConsumeBytes<std::uint8_t>(kRecordSize);
  std::copy(record_bytes.begin(), record_bytes.end(), target.bytes().begin());
  const PageValues page = FuzzedPages(input);

  const ParameterBuild build = BuildParameterDatagram(page, target);
  const auto expected = FirstRefusal(page);
  // The builder's refusal is compared with an independent replay of the checks, and the message
  // names both.
  FUZZ_CHECK(build.refused == expected,
             std::string(build.refused ? FieldWord(*build.refused) : "nothing") + " refused, not " +
                 std::string(expected ? FieldWord(*expected) : "nothing"));
  FUZZ_CHECK(build.ok() == !expected, "");
  if (build.ok()) CheckDatagram(*build.datagram, page, target);
  return 0;
}
