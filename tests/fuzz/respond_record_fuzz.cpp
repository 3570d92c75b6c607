// A datagram from the LAN: is it an answer, what record does it give, what do the pages show for
// that record, and does Save with nothing changed send back what the camera holds.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "protocol/codecs.h"
#include "protocol/datagrams.h"
#include "protocol/page_model.h"
#include "protocol/parameter_builder.h"
#include "protocol/page_table.h"
#include "tests/fuzz/fuzz_check.h"

namespace tessaly {
namespace {

bool IsDecimalByte(const std::string& text, std::uint8_t value) {
  return text == std::to_string(unsigned{value});
}

void CheckPages(const CameraRecord& record) {
  const PageValues page = PageValuesFromRecord(record);

  FUZZ_CHECK(page.mac_address.size() == 17, page.mac_address);
  FUZZ_CHECK(ParseIpAddress(page.ip_address).count == 4, page.ip_address);
  FUZZ_CHECK(page.firmware_version.size() <= record::kFirmwareVersion.width, "");
  FUZZ_CHECK(page.firmware_version.find('\0') == std::string::npos, "");
  for (const PageEntry& entry : kPageTable) {
    if (entry.is_choice()) {
      const int index = page.*entry.index;
      FUZZ_CHECK(index >= -1 && index < static_cast<int>(entry.item_count), std::string(entry.key));
      continue;
    }
    const std::string& text = page.*entry.text;
    // Nothing shown comes from beyond its slot, no text carries a zero byte, and the record never
    // fills a password.
    if (entry.field->kind == FieldKind::kCountedText) {
      FUZZ_CHECK(text.size() <= entry.field->width - 1, std::string(entry.key));
      FUZZ_CHECK(text.find('\0') == std::string::npos, std::string(entry.key));
    }
    if (entry.password) FUZZ_CHECK(text.empty(), std::string(entry.key));
  }
  FUZZ_CHECK(IsDecimalByte(page.hour, record.Number(record::kEmailHour)), page.hour);
  FUZZ_CHECK(IsDecimalByte(page.minute, record.Number(record::kEmailMinute)), page.minute);

  // Save right after showing: the numbers decide whether it is refused; when it is not, the
  // datagram carries the record's own settings and the keep marker in every password.
  const int hour = record.Number(record::kEmailHour);
  const int minute = record.Number(record::kEmailMinute);
  const int trigger = record.Number(record::kEmailTriggerCount);
  const bool numbers_ok = hour <= 23 && minute <= 59 && !(hour == 0 && minute < 3) && trigger <= 99;
  const ParameterBuild build = BuildParameterDatagram(page, record);
  FUZZ_CHECK(build.ok() == numbers_ok, page.hour + ":" + page.minute + " " + page.trigger_count);
  if (!build.ok()) return;

  const ParameterDatagram& sent = *build.datagram;
  FUZZ_CHECK(sent.mac_address() == record.mac_address(), "");
  for (const FieldSpec* field : {&parameter::kIpAddress, &parameter::kGateway,
                                 &parameter::kSubnetMask, &parameter::kDnsServer}) {
    FUZZ_CHECK(std::ranges::equal(sent.Field(*field), record.Field(*field)),
               std::string(field->name));
  }
  FUZZ_CHECK(std::ranges::equal(sent.Field(parameter::kSmtpIpAddress),
                                record.Field(record::kSmtpIpAddress)),
             "");
  const std::uint8_t network_type = record.Number(record::kNetworkType);
  FUZZ_CHECK(sent.Field(parameter::kNetworkType)[0] == (network_type < 3 ? network_type : 255), "");
  FUZZ_CHECK(DecodeImageFlags(sent.Field(parameter::kImageFlags)[0]) ==
                 DecodeImageFlags(record.Number(record::kImageFlags)),
             "");
  FUZZ_CHECK(DecodeOptionFlags(sent.Field(parameter::kOptionFlags)[0]) ==
                 DecodeOptionFlags(record.Number(record::kOptionFlags)),
             "");
  for (const FieldSpec& field : parameter::kPasswords) {
    const auto slot = sent.Field(field);
    FUZZ_CHECK(slot[0] == kKeepMarker &&
                   std::all_of(slot.begin() + 1, slot.end(), [](std::uint8_t b) { return b == 0; }),
               std::string(field.name));
  }
  // A text comes back as the keep marker, or as what the pages showed of it.
  for (const FieldSpec& field : parameter::kEditableTexts) {
    const auto slot = sent.Field(field);
    if (slot[0] == kKeepMarker) continue;
    FUZZ_CHECK(
        fuzz::AsText(slot.subspan(1, slot[0])) == record.Text(field).substr(0, field.max_length),
        std::string(field.name));
  }
  FUZZ_CHECK(sent.Field(parameter::kEmailHour)[0] == hour, "");
  FUZZ_CHECK(sent.Field(parameter::kEmailMinute)[0] == minute, "");
  FUZZ_CHECK(sent.Field(parameter::kEmailTriggerCount)[0] == trigger, "");
}

}  // namespace
}  // namespace tessaly

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tessaly;
  const std::span<const std::uint8_t> datagram(data, size);
  const bool answer =
      size > kRespondMinimumExclusive && fuzz::AsText(datagram).starts_with(kRespondMagic);
  FUZZ_CHECK(IsRespondDatagram(datagram) == answer, std::to_string(size) + " bytes");
  const auto record = CameraRecord::FromDatagram(datagram);
  FUZZ_CHECK(record.has_value() == answer, "");
  if (!record) return 0;

  // The first 528 bytes, zero where the datagram was shorter.
  const std::size_t kept = std::min(size, kRecordSize);
  FUZZ_CHECK(std::equal(datagram.begin(), datagram.begin() + static_cast<std::ptrdiff_t>(kept),
                        record->bytes().begin()),
             "");
  FUZZ_CHECK(std::all_of(record->bytes().begin() + static_cast<std::ptrdiff_t>(kept),
                         record->bytes().end(), [](std::uint8_t b) { return b == 0; }),
             "");
  CheckPages(*record);
  return 0;
}
