#pragma once

// IPv4 address text as the socket layer reads a host name that is a number.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/addresses.h"

namespace tessaly {

// Reads a numeric IPv4 address in any of its four forms: "a.b.c.d", "a.b.c" (c fills the last two
// bytes), "a.b" (b fills the last three) and "a" (one 32-bit number). Each piece is a decimal
// number or a hexadecimal one after "$" or "0x", with optional leading spaces and sign. Once a
// piece is empty every later one must be too, so "1..2" is refused rather than read as "1".
std::optional<Ipv4Address> ParseAddressText(std::string_view text);

bool IsNumericAddress(std::string_view text);

// Throws EInvalidIPAddress ("<text> is not a valid IP address.") when the text does not parse.
Ipv4Address AddressTextToBytes(const std::string& text);

}  // namespace tessaly
