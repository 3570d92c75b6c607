// The address edits' reading ("%d.%d.%d.%d" by the rules of formatted scanning), checked against
// the C library's own sscanf on the same text, and printed addresses read back unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "protocol/codecs.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// sscanf leaves a number whose digits overflow long to the C library (it saturates instead of
// wrapping), so such texts are compared by their count only.
bool HasLongDigitRun(std::string_view text) {
  std::size_t run = 0;
  for (const char c : text) {
    run = (c >= '0' && c <= '9') ? run + 1 : 0;
    if (run > 9) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tessaly;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ParsedIpAddress parsed = ParseIpAddress(text);
  FUZZ_CHECK(parsed.count >= -1 && parsed.count <= 4, fuzz::Escaped(text));

  // The reference sees what the edit's fixed copy would: at most 259 characters, up to a zero.
  const std::string copy(text.substr(0, std::min(text.size(), kAddressTextLimit)));
  int numbers[4] = {};
  const int count =
      std::sscanf(copy.c_str(), "%d.%d.%d.%d", &numbers[0], &numbers[1], &numbers[2], &numbers[3]);
  // A zero byte ends the C copy, so sscanf may see an empty text (-1) where the reading sees a
  // character that is no number (0): both mean "no number at all" to every caller.
  const bool zero_byte = copy.find('\0') != std::string::npos;
  FUZZ_CHECK(parsed.count == count || (zero_byte && parsed.count <= 0 && count <= 0),
             fuzz::Escaped(text) + " gives " + std::to_string(parsed.count) + ", sscanf " +
                 std::to_string(count));
  if (!HasLongDigitRun(copy)) {
    for (int i = 0; i < count; ++i) {
      FUZZ_CHECK(parsed.bytes[static_cast<std::size_t>(i)] == static_cast<std::uint8_t>(numbers[i]),
                 fuzz::Escaped(text) + " number " + std::to_string(i));
    }
  }

  if (parsed.count == 4) {
    const std::string shown = FormatIpAddress(parsed.bytes);
    const ParsedIpAddress again = ParseIpAddress(shown);
    FUZZ_CHECK(again.count == 4 && again.bytes == parsed.bytes, shown);
  }
  return 0;
}
