#pragma once

// IPv4 address text and address bytes.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessaly {

// Four address bytes in network order: the first dotted number first.
using AddressBytes = std::array<std::uint8_t, 4>;

// Reads a numeric IPv4 address in any of its four forms: "a.b.c.d", "a.b.c" (c fills the last two
// bytes), "a.b" (b fills the last three) and "a" (one 32-bit number). Each piece is a decimal
// number or a hexadecimal one after "$" or "0x", with optional leading spaces and sign. Once a
// piece is empty every later one must be too, so "1..2" is refused rather than read as "1".
std::optional<AddressBytes> ParseAddressText(std::string_view text);

bool IsNumericAddress(std::string_view text);

// Throws EInvalidIPAddress ("<text> is not a valid IP address.") when the text does not parse.
AddressBytes AddressTextToBytes(const std::string& text);

// "192.168.0.1": unsigned decimal numbers without leading zeros.
std::string AddressBytesToText(const AddressBytes& bytes);

}  // namespace tessaly
