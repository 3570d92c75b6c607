/*
 * Parses IPv4 address text as one to four dot-separated numbers, each decimal or hexadecimal with
 * "0x" or "$", where the last number fills every byte still left. `ParseAddressText` splits the
 * text at dots and picks the form from how many pieces it has, and `ReadNumber` reads each piece
 * with its range checks. `IsNumericAddress` and `AddressTextToBytes` are its non-throwing and
 * throwing front ends.
 */
#include "transport/address_text.h"

#include <limits>

#include "transport/net_exceptions.h"

namespace tessaly {
namespace {

// Reads a whole piece as an integer of the given type's range (int32 or int64) and then checks it
// against [low, high]. Anything left over, or a value the type cannot hold, is not a number.
template <typename Int>
std::optional<std::int64_t> ReadNumber(std::string_view piece, std::int64_t low,
                                       std::int64_t high) {
  // Leading spaces and one sign are read; with low 0, as every caller here passes, a negative
  // value fails the final range check, though "-0" reads as 0.
  std::size_t at = 0;
  while (at < piece.size() && piece[at] == ' ') ++at;
  bool negative = false;
  if (at < piece.size() && (piece[at] == '+' || piece[at] == '-')) {
    negative = piece[at] == '-';
    ++at;
  }
  unsigned base = 10;
  if (at < piece.size() && piece[at] == '$') {
    base = 16;
    at += 1;
  } else if (piece.substr(at, 2) == "0x" || piece.substr(at, 2) == "0X") {
    base = 16;
    at += 2;
  }
  // A piece with no digits after its sign or prefix, such as "", "+" or "0x", is not a number.
  if (at == piece.size()) return std::nullopt;

  // The magnitude may reach max + 1 only for a negative number.
  const std::uint64_t limit =
      static_cast<std::uint64_t>(std::numeric_limits<Int>::max()) + (negative ? 1u : 0u);
  std::uint64_t magnitude = 0;
  for (; at < piece.size(); ++at) {
    const int digit = HexDigitValue(piece[at]);
    if (digit < 0 || static_cast<unsigned>(digit) >= base) return std::nullopt;
    // Tests before multiplying, so the magnitude never exceeds limit: for int32 (limit
    // 2147483647), "2147483648" fails at its last digit, since 214748364 > (2147483647 - 8) / 10.
    if (magnitude > (limit - static_cast<unsigned>(digit)) / base) return std::nullopt;
    magnitude = magnitude * base + static_cast<unsigned>(digit);
  }
  std::int64_t value = 0;
  if (negative) {
    // -(2^63) has no positive counterpart; build it without overflowing.
    value = magnitude == 0 ? 0 : -static_cast<std::int64_t>(magnitude - 1) - 1;
  } else {
    value = static_cast<std::int64_t>(magnitude);
  }
  if (value < low || value > high) return std::nullopt;
  return value;
}

std::optional<std::int64_t> ReadPiece(std::string_view piece, std::int64_t high) {
  return ReadNumber<std::int32_t>(piece, 0, high);
}

// Cuts the text at its first "."; the rest continues after it. No "." leaves the rest empty.
std::string_view CutAtDot(std::string_view& rest) {
  const auto dot = rest.find('.');
  const std::string_view piece = rest.substr(0, dot);
  rest = dot == std::string_view::npos ? std::string_view{} : rest.substr(dot + 1);
  return piece;
}

// Writes the low count bytes of value from first on, most significant first: count 3 and value
// 0x010203 give 01 02 03.
void PutBigEndian(Ipv4Address& bytes, std::size_t first, std::size_t count, std::uint64_t value) {
  for (std::size_t i = 0; i < count; ++i) {
    bytes[first + count - 1 - i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

}  // namespace

std::optional<Ipv4Address> ParseAddressText(std::string_view text) {
  std::string_view rest = text;
  std::array<std::string_view, 4> pieces;
  pieces[0] = CutAtDot(rest);
  pieces[1] = CutAtDot(rest);
  pieces[2] = CutAtDot(rest);
  pieces[3] = rest;  // whatever remains, dots included

  // Counts the pieces before the first empty one from the second on; any non-empty piece after it
  // fails, e.g. "1..2" splits into "1", "", "2" and is rejected.
  std::size_t used = 4;
  for (std::size_t i = 1; i < 4; ++i) {
    if (pieces[i].empty()) {
      used = i;
      break;
    }
  }
  for (std::size_t i = used; i < 4; ++i) {
    if (!pieces[i].empty()) return std::nullopt;
  }

  Ipv4Address bytes{};
  switch (used) {
    // One number fills all four bytes and is read as int64 because 0xFFFFFFFF exceeds int32:
    // "3232235777" is 0xC0A80101, 192.168.1.1.
    case 1: {
      const auto all = ReadNumber<std::int64_t>(pieces[0], 0, 0xFFFFFFFFll);
      if (!all) return std::nullopt;
      PutBigEndian(bytes, 0, 4, static_cast<std::uint64_t>(*all));
      return bytes;
    }
    // The first piece is one byte and the second fills the other three, so "10.1" gives 10.0.0.1.
    case 2: {
      const auto a = ReadPiece(pieces[0], 0xFF);
      const auto b = ReadPiece(pieces[1], 0xFFFFFF);
      if (!a || !b) return std::nullopt;
      PutBigEndian(bytes, 0, 1, static_cast<std::uint64_t>(*a));
      PutBigEndian(bytes, 1, 3, static_cast<std::uint64_t>(*b));
      return bytes;
    }
    // The last piece fills two bytes, so "172.16.258" gives 172.16.1.2.
    case 3: {
      const auto a = ReadPiece(pieces[0], 0xFF);
      const auto b = ReadPiece(pieces[1], 0xFF);
      const auto c = ReadPiece(pieces[2], 0xFFFF);
      if (!a || !b || !c) return std::nullopt;
      PutBigEndian(bytes, 0, 1, static_cast<std::uint64_t>(*a));
      PutBigEndian(bytes, 1, 1, static_cast<std::uint64_t>(*b));
      PutBigEndian(bytes, 2, 2, static_cast<std::uint64_t>(*c));
      return bytes;
    }
    // Each of the four pieces is one byte; the fourth holds everything after the third dot, so
    // "1.2.3.4.5" fails here.
    default:
      for (std::size_t i = 0; i < 4; ++i) {
        const auto byte = ReadPiece(pieces[i], 0xFF);
        if (!byte) return std::nullopt;
        bytes[i] = static_cast<std::uint8_t>(*byte);
      }
      return bytes;
  }
}

bool IsNumericAddress(std::string_view text) {
  return ParseAddressText(text).has_value();
}

Ipv4Address AddressTextToBytes(const std::string& text) {
  const auto bytes = ParseAddressText(text);
  if (!bytes) throw EInvalidIPAddress(text);
  return *bytes;
}

}  // namespace tessaly
