#include "protocol/page_model.h"

#include <limits>

#include "protocol/codecs.h"
#include "protocol/page_table.h"
#include "protocol/secure_clear.h"

namespace tessaly {
namespace {

// Every page entry a record shows reads the record's field of its own name; passwords are never
// shown. Checked here so that a new entry without one stops the build.
// (Names, not pointers, are compared: a sanitizer build cannot compare addresses at compile time.)
constexpr bool EveryShownEntryHasARecordField() {
  for (const PageEntry& entry : kPageTable) {
    if (entry.password) continue;
    bool found = false;
    for (const FieldSpec& field : record::kAll) found = found || field.name == entry.field->name;
    if (!found) return false;
  }
  return true;
}
static_assert(EveryShownEntryHasARecordField());

// The text an edit shows for a record field.
std::string ShownText(const CameraRecord& record, const FieldSpec& field) {
  const auto bytes = record.Field(field);
  switch (field.kind) {
    case FieldKind::kMac:
      return FormatMacAddress(std::span<const std::uint8_t, 6>(bytes.data(), 6));
    case FieldKind::kIpv4:
      return FormatIpAddress(record.Address(field));
    case FieldKind::kNumber:
      return std::to_string(unsigned{record.Number(field)});
    case FieldKind::kCountedText:
      return record.Text(field);
    case FieldKind::kFixedText:
      return ReadFixedText(bytes);
    case FieldKind::kMagic:
    case FieldKind::kFlags:
      break;
  }
  return {};
}

}  // namespace

PageValues::~PageValues() {
  for (const PageEntry& entry : kPageTable) {
    if (entry.password) SecureClear(this->*entry.text);
  }
}

PageValues PageValuesFromRecord(const CameraRecord& record) {
  PageValues page;
  const ImageSettings image = DecodeImageFlags(record.Number(record::kImageFlags));
  const OptionSettings options = DecodeOptionFlags(record.Number(record::kOptionFlags));
  for (const PageEntry& entry : kPageTable) {
    if (entry.password) continue;  // the record carries none
    const FieldSpec& field = *record::FieldNamed(entry.field->name);
    if (entry.is_text()) {
      page.*entry.text = ShownText(record, field);
      continue;
    }
    int& index = page.*entry.index;
    if (entry.image_bits != nullptr) {
      index = image.*entry.image_bits;
    } else if (entry.option_bits != nullptr) {
      index = options.*entry.option_bits;
    } else {
      index = record.Number(field);
    }
    // A value the group has no item for shows no choice, never the previous camera's.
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

}  // namespace tessaly
