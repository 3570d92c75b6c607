// The transport's address text: what parses, what it parses to, and that every address it prints
// reads back as itself.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tests/fuzz/fuzz_check.h"
#include "transport/address_text.h"
#include "transport/net_exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tessaly;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto parsed = ParseAddressText(text);
  FUZZ_CHECK(IsNumericAddress(text) == parsed.has_value(), fuzz::Escaped(text));

  try {
    const Ipv4Address bytes = AddressTextToBytes(text);
    FUZZ_CHECK(parsed && bytes == *parsed, fuzz::Escaped(text));
  } catch (const EInvalidIPAddress& error) {
    FUZZ_CHECK(!parsed, fuzz::Escaped(text));
    // what() is a C string: a zero byte in the text ends the message there.
    const std::string message = text + " is not a valid IP address.";
    FUZZ_CHECK(std::string_view(error.what()) == message.substr(0, message.find('\0')),
               error.what());
  }
  if (!parsed) return 0;

  // Only the characters of numbers, signs, spaces and at most three points make an address.
  std::size_t points = 0;
  for (const char c : text) {
    points += c == '.' ? 1 : 0;
    const bool allowed = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') ||
                         (c >= 'A' && c <= 'F') || c == 'x' || c == 'X' || c == '$' || c == '+' ||
                         c == '-' || c == ' ' || c == '.';
    FUZZ_CHECK(allowed, fuzz::Escaped(text));
  }
  FUZZ_CHECK(points <= 3, fuzz::Escaped(text));

  // The printed form is plain dotted decimal and reads back as the same four bytes.
  const std::string printed = FormatIpAddress(*parsed);
  const auto again = ParseAddressText(printed);
  FUZZ_CHECK(again && *again == *parsed, printed);
  std::string expected;
  for (std::size_t i = 0; i < parsed->size(); ++i) {
    if (i > 0) expected += '.';
    expected += std::to_string(unsigned{(*parsed)[i]});
  }
  FUZZ_CHECK(printed == expected, printed);
  return 0;
}
