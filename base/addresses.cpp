/*
 * Converts MAC and IPv4 addresses between bytes and text. The formatters write fixed-width text
 * into stack buffers sized for the longest form; the parsers accept only the strict forms,
 * checking every separator and rejecting any leftover text, and share HexDigitValue for hex
 * digits.
 */
#include "base/addresses.h"

#include <cstdio>

namespace tessaly {
int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string FormatMacAddress(std::span<const std::uint8_t, 6> bytes) {
  // 18 bytes: twelve hex digits, five dashes and the terminating NUL.
  char text[18];
  std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", unsigned{bytes[0]},
                unsigned{bytes[1]}, unsigned{bytes[2]}, unsigned{bytes[3]}, unsigned{bytes[4]},
                unsigned{bytes[5]});
  return text;
}

std::string FormatIpAddress(std::span<const std::uint8_t, 4> bytes) {
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", unsigned{bytes[0]}, unsigned{bytes[1]},
                unsigned{bytes[2]}, unsigned{bytes[3]});
  return text;
}

std::optional<MacAddress> ParseMacAddress(std::string_view text) {
  // Twelve digits and five separators make 17 characters; the first separator decides the one the
  // rest must match.
  if (text.size() != 17) return std::nullopt;
  const char separator = text[2];
  if (separator != '-' && separator != ':') return std::nullopt;
  MacAddress mac{};
  for (std::size_t i = 0; i < mac.size(); ++i) {
    // Pair i starts at 3*i with its separator just before it: the sixth pair (i = 5) starts at 15,
    // its separator at 14.
    const std::size_t at = i * 3;
    if (i > 0 && text[at - 1] != separator) return std::nullopt;
    const int high = HexDigitValue(text[at]);
    const int low = HexDigitValue(text[at + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    mac[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return mac;
}

std::optional<Ipv4Address> ParseIpv4Address(std::string_view text) {
  Ipv4Address address{};
  std::size_t at = 0;
  for (std::size_t part = 0; part < address.size(); ++part) {
    if (part > 0) {
      if (at >= text.size() || text[at] != '.') return std::nullopt;
      ++at;
    }
    const std::size_t start = at;
    unsigned value = 0;
    // At most three digits per part, so value stays at most 999 and cannot overflow; "1234.0.0.0"
    // stops after "123" and then fails on the missing ".".
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 3) {
      value = value * 10 + static_cast<unsigned>(text[at] - '0');
      ++at;
    }
    // Rejects an empty part ("1..2.3") and "256"; leading zeros pass, so "001" reads as 1.
    if (at == start || value > 255) return std::nullopt;
    address[part] = static_cast<std::uint8_t>(value);
  }
  if (at != text.size()) return std::nullopt;
  return address;
}

}  // namespace tessaly
