#pragma once

// MAC and IPv4 addresses: their byte types, and the one strict text form each has wherever a
// person or a file writes one (command lines, camera files, plans).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tessaly {

using MacAddress = std::array<std::uint8_t, 6>;
// Four address bytes in network order: the first dotted number first.
using Ipv4Address = std::array<std::uint8_t, 4>;

// The value of a hexadecimal digit (either case); -1 for any other character.
int HexDigitValue(char c);

// "%02X-%02X-%02X-%02X-%02X-%02X".
std::string FormatMacAddress(std::span<const std::uint8_t, 6> bytes);
inline std::string FormatMacAddress(const MacAddress& bytes) {
  return FormatMacAddress(std::span<const std::uint8_t, 6>(bytes));
}

// "%u.%u.%u.%u": unsigned decimal numbers without leading zeros.
std::string FormatIpAddress(std::span<const std::uint8_t, 4> bytes);
inline std::string FormatIpAddress(const Ipv4Address& bytes) {
  return FormatIpAddress(std::span<const std::uint8_t, 4>(bytes));
}

// Six pairs of hexadecimal digits (either case) joined by '-' or ':', the same one throughout:
// "00-1A-2B-3C-4D-5E", "00:1a:2b:3c:4d:5e". Nothing for anything else.
std::optional<MacAddress> ParseMacAddress(std::string_view text);

// Four decimal numbers of one to three digits, each at most 255, joined by '.', nothing before
// or after. Nothing for anything else (the camera pages read addresses by their own, older rule).
std::optional<Ipv4Address> ParseIpv4Address(std::string_view text);

}  // namespace tessaly
