// tessaly-cli's site plans: any bytes are read as a plan or refused with a PlanError, never
// anything else; and cells written the way a spreadsheet quotes them come back exactly.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "protocol/codecs.h"
#include "protocol/page_model.h"
#include "protocol/page_table.h"
#include "tests/fuzz/fuzz_check.h"
#include "tools/cli/plan.h"

namespace {

using namespace tessaly;

// A cell as RFC 4180 writes it: quoted when it holds a comma, a quote or a line break (or, at
// random, anyway), quotes doubled.
std::string CsvCell(const std::string& text, bool quote) {
  if (!quote && text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string cell = "\"";
  for (const char c : text) {
    if (c == '"') cell += '"';
    cell += c;
  }
  return cell + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  if (input.ConsumeBool()) {
    const std::string text = input.ConsumeRemainingBytesAsString();
    try {
      const cli::Plan plan = cli::ReadPlan(text);
      std::set<MacAddress> macs;
      for (const cli::PlanRow& row : plan.rows) {
        FUZZ_CHECK(macs.insert(row.mac).second, "a MAC address twice: " + fuzz::Escaped(text));
      }
    } catch (const cli::PlanError&) {
    }
    return 0;
  }

  // Descriptions of printable ASCII, commas, quotes and line breaks, at most 40 characters.
  const std::string line_end = input.ConsumeBool() ? "\r\n" : "\n";
  std::string text = input.ConsumeBool() ? "\xEF\xBB\xBF" : "";
  text += "description,mac" + line_end;
  std::vector<std::string> descriptions;
  const std::size_t rows = input.ConsumeIntegralInRange<std::size_t>(1, 20);
  for (std::size_t i = 0; i < rows; ++i) {
    std::string description;
    const std::size_t length = input.ConsumeIntegralInRange<std::size_t>(1, 40);
    for (std::size_t c = 0; c < length; ++c) {
      static constexpr std::string_view kSpecial = ",\"\r\n";
      const auto pick = input.ConsumeIntegralInRange<int>(0, 99);
      description += pick < 8 ? kSpecial[static_cast<std::size_t>(pick % 4)]
                              : static_cast<char>(0x20 + pick % 0x5F);
    }
    // A lone CR at the end of a quoted cell is kept; leading blanks too: the reader trims only
    // the header and the MAC.
    descriptions.push_back(description);
    const MacAddress mac{
        0x02, 0x54, 0x53, 0x00, static_cast<std::uint8_t>(i >> 8), static_cast<std::uint8_t>(i)};
    text += CsvCell(description, input.ConsumeBool()) + "," + FormatMacAddress(mac) +
            (i + 1 < rows || input.ConsumeBool() ? line_end : "");
  }
  cli::Plan plan;
  try {
    plan = cli::ReadPlan(text);
  } catch (const cli::PlanError& error) {
    FUZZ_CHECK(false, std::string(error.what()) + " in " + fuzz::Escaped(text));
  }
  FUZZ_CHECK(plan.rows.size() == rows, fuzz::Escaped(text));
  for (std::size_t i = 0; i < rows; ++i) {
    PageValues page;
    plan.rows[i].change->ApplyTo(page);
    FUZZ_CHECK(page.camera_description == descriptions[i],
               fuzz::Escaped(page.camera_description) + " for " + fuzz::Escaped(descriptions[i]));
  }
  return 0;
}
