// The decimal reading of the hour, minute and trigger-count edits, against strtoll on the same
// text, and Save's refusals that follow from it.

#include <fuzzer/FuzzedDataProvider.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "protocol/datagrams.h"
#include "protocol/page_model.h"
#include "protocol/parameter_builder.h"
#include "protocol/user_messages.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// strtoll reads the same syntax (white space, sign, digits; no digits is 0). A zero byte ends its
// text, so the rest of the text must be ignored by ReadDecimal as well, which it is: the reading
// stops at the first character that is not a digit.
std::optional<std::int32_t> Reference(const std::string& text) {
  errno = 0;
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (errno == ERANGE || value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tessaly;
  FuzzedDataProvider input(data, size);
  PageValues page;
  page.ip_address = page.subnet_mask = page.gateway = page.dns_server = "10.0.0.1";
  page.hour = input.ConsumeRandomLengthString(64);
  page.minute = input.ConsumeRandomLengthString(64);
  page.trigger_count = input.ConsumeRemainingBytesAsString();

  const auto hour = ReadDecimal(page.hour);
  const auto minute = ReadDecimal(page.minute);
  const auto trigger = ReadDecimal(page.trigger_count);
  FUZZ_CHECK(hour == Reference(page.hour), fuzz::Escaped(page.hour));
  FUZZ_CHECK(minute == Reference(page.minute), fuzz::Escaped(page.minute));
  FUZZ_CHECK(trigger == Reference(page.trigger_count), fuzz::Escaped(page.trigger_count));

  // The first failing check names the field; a value out of 32 bits is refused, never wrapped
  // into range.
  std::optional<CheckedField> expected;
  if (!hour || *hour < 0 || *hour > 23) {
    expected = CheckedField::kEmailHour;
  } else if (!minute || *minute < 0 || *minute > 59) {
    expected = CheckedField::kEmailMinute;
  } else if (*hour == 0 && *minute < 3) {
    expected = CheckedField::kEmailTime;
  } else if (!trigger || *trigger < 0 || *trigger > 99) {
    expected = CheckedField::kEmailTriggerCount;
  }
  const ParameterBuild build = BuildParameterDatagram(page, CameraRecord{});
  FUZZ_CHECK(build.refused == expected, fuzz::Escaped(page.hour) + " " +
                                            fuzz::Escaped(page.minute) + " " +
                                            fuzz::Escaped(page.trigger_count));
  if (build.ok()) {
    FUZZ_CHECK(build.datagram->Field(parameter::kEmailHour)[0] == *hour, "");
    FUZZ_CHECK(build.datagram->Field(parameter::kEmailMinute)[0] == *minute, "");
    FUZZ_CHECK(build.datagram->Field(parameter::kEmailTriggerCount)[0] == *trigger, "");
  }
  return 0;
}
