// tessaly-cli's `set`: a command-line value put into the page values as the window's control
// would hold it. Accepted values land exactly where they belong and nowhere else; refused ones
// change nothing, and a refusal never repeats a password.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/windows1252.h"
#include "protocol/page_model.h"
#include "protocol/page_table.h"
#include "tests/fuzz/fuzz_check.h"
#include "tools/cli/settings_change.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tessaly;
  FuzzedDataProvider input(data, size);
  const PageEntry& entry =
      kPageTable[input.ConsumeIntegralInRange<std::size_t>(0, kPageTable.size() - 1)];
  // Sometimes one of the group's own words, so acceptance is reached as well as refusal.
  std::string value = input.ConsumeRandomLengthString(200);
  if (entry.is_choice() && input.ConsumeBool()) {
    value = std::string(entry.items[value.size() % entry.item_count]);
  }

  PageValues before;
  before.camera_description = "unchanged";
  before.network_type = 2;
  PageValues page = before;
  cli::SettingsChange change;
  const auto refused = change.Add(entry, value);
  // Applied whatever the answer: a refused value must leave nothing to apply.
  change.ApplyTo(page);
  FUZZ_CHECK(change.empty() == refused.has_value(), std::string(entry.key));

  if (refused) {
    FUZZ_CHECK(page == before, std::string(entry.key));
    FUZZ_CHECK(!refused->empty(), std::string(entry.key));
    if (entry.password && !value.empty()) {
      // Only the length, or that a character is not the camera's, is told; never the text.
      const std::string option = "--" + std::string(entry.key) + ": ";
      const bool length_only = refused->rfind(option + "at most ", 0) == 0;
      const bool character_only =
          *refused == option + "a character is not in the camera's character set (Windows-1252)";
      FUZZ_CHECK(length_only || character_only, std::string(entry.key));
    }
  }

  bool acceptable = entry.editable || entry.is_choice();
  if (entry.is_choice()) {
    acceptable = PageItemIndex(entry, value) >= 0;
  } else if (acceptable) {
    // The user's UTF-8 becomes the camera's Windows-1252, one byte a character; the limit counts
    // those characters.
    const Windows1252Text converted = Windows1252FromUtf8(value);
    const std::size_t limit = entry.max_length();
    if (!converted) acceptable = false;
    if (converted && limit > 0 && converted.bytes.size() > limit) acceptable = false;
    if (entry.password && value.empty()) acceptable = false;
  }
  FUZZ_CHECK(refused.has_value() == !acceptable,
             std::string(entry.key) + " \"" + fuzz::Escaped(value) + "\"");
  if (refused) return 0;

  // Exactly the one page value changed, to what the control would hold.
  PageValues expected = before;
  if (entry.is_choice()) {
    expected.*entry.index = PageItemIndex(entry, value);
    FUZZ_CHECK(entry.items[static_cast<std::size_t>(page.*entry.index)] == value, "");
  } else {
    expected.*entry.text = Windows1252FromUtf8(value).bytes;
  }
  FUZZ_CHECK(page == expected, std::string(entry.key));
  return 0;
}
