/*
 * Converts between Windows-1252 bytes and UTF-8 or UTF-16 through one table for bytes 0x80 to
 * 0x9F, with every other byte standing for the code point of the same number. Decoding goes byte
 * by byte through CodePointOfByte and cannot fail. Encoding reads one character at a time and asks
 * ByteOfCodePoint for its byte. At the first character with no byte, it wipes what was built and
 * reports that character and its position instead.
 */
#include "base/windows1252.h"

#include <array>
#include <cstdio>

namespace tessaly {
namespace {

// A refused text may be a password: what was converted of it is overwritten, not just dropped.
void Forget(std::string& bytes) {
  // Stores through a volatile pointer may not be dropped as dead before clear().
  volatile char* out = bytes.data();
  for (std::size_t i = 0; i < bytes.size(); ++i) out[i] = 0;
  bytes.clear();
}

// 0x80 to 0x9F.
constexpr std::array<char16_t, 32> kHighBytes = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// One, two or three bytes suffice, since every table entry is at most U+2122; U+20AC gives 0xE2
// 0x82 0xAC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    // Every character of the set lies in the Basic Multilingual Plane.
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

// The lead byte picks the length and its payload bits, and each continuation byte must be 10xxxxxx
// and adds six bits. A value below least is an overlong form: C0 80 decodes to 0, which is below
// 0x80, and is refused.
std::optional<Utf8Sequence> Utf8SequenceAt(std::string_view text, std::size_t i) {
  const auto lead = static_cast<std::uint8_t>(text[i]);
  if (lead < 0x80) return Utf8Sequence{1, lead};
  std::size_t length = 0;
  char32_t c = 0;
  char32_t least = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, c = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, c = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, c = lead & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  // i < text.size() keeps this subtraction from wrapping.
  if (text.size() - i < length) return std::nullopt;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<std::uint8_t>(text[i + k]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (next & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  return Utf8Sequence{length, c};
}

char32_t CodePointOfByte(std::uint8_t byte) {
  // 0x80 gives kHighBytes[0], U+20AC.
  if (byte >= 0x80 && byte <= 0x9F) return kHighBytes[byte - 0x80u];
  return byte;
}

// A linear search of the 32 entries inverts the table. U+0081 gives 0x81, but U+0080, which no
// entry holds, gives nothing.
std::optional<std::uint8_t> ByteOfCodePoint(char32_t code_point) {
  if (code_point < 0x80 || (code_point >= 0xA0 && code_point <= 0xFF)) {
    return static_cast<std::uint8_t>(code_point);
  }
  for (std::size_t i = 0; i < kHighBytes.size(); ++i) {
    if (kHighBytes[i] == code_point) return static_cast<std::uint8_t>(0x80 + i);
  }
  return std::nullopt;
}

std::string Utf8FromWindows1252(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char byte : bytes) AppendUtf8(out, CodePointOfByte(static_cast<std::uint8_t>(byte)));
  return out;
}

std::u16string Utf16FromWindows1252(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  for (char byte : bytes) {
    // Every table entry is below 0x10000, so each byte is exactly one UTF-16 unit.
    out.push_back(static_cast<char16_t>(CodePointOfByte(static_cast<std::uint8_t>(byte))));
  }
  return out;
}

Windows1252Text Windows1252FromUtf8(std::string_view utf8) {
  Windows1252Text result;
  result.bytes.reserve(utf8.size());
  std::size_t position = 0;
  for (std::size_t i = 0; i < utf8.size(); ++position) {
    const std::optional<Utf8Sequence> sequence = Utf8SequenceAt(utf8, i);
    i += sequence ? sequence->length : 1;
    const std::optional<char32_t> c =
        sequence ? std::optional<char32_t>(sequence->code_point) : std::nullopt;
    const std::optional<std::uint8_t> byte = c ? ByteOfCodePoint(*c) : std::nullopt;
    if (!byte) {
      Forget(result.bytes);
      // For "aé€✓", é is in the direct range and € is in the table, but U+2713 has no byte, so it
      // is refused at position 3 with malformed false.
      result.refusal = Windows1252Refusal{c.value_or(0xFFFD), position, !c.has_value()};
      return result;
    }
    result.bytes.push_back(static_cast<char>(*byte));
  }
  return result;
}

Windows1252Text Windows1252FromUtf16(std::u16string_view utf16) {
  Windows1252Text result;
  result.bytes.reserve(utf16.size());
  std::size_t position = 0;
  for (std::size_t i = 0; i < utf16.size(); ++position) {
    // D83D DE00 combines to 0x10000 + (0x3D << 10) + 0x200 = U+1F600, which uses both units and is
    // then refused as a well-formed character.
    char32_t c = utf16[i++];
    bool malformed = false;
    if (c >= 0xD800 && c <= 0xDBFF && i < utf16.size() && utf16[i] >= 0xDC00 &&
        utf16[i] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i++] - 0xDC00u);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      malformed = true;
    }
    const std::optional<std::uint8_t> byte = malformed ? std::nullopt : ByteOfCodePoint(c);
    if (!byte) {
      Forget(result.bytes);
      result.refusal = Windows1252Refusal{malformed ? 0xFFFD : c, position, malformed};
      return result;
    }
    result.bytes.push_back(static_cast<char>(*byte));
  }
  return result;
}

std::string CodePointName(char32_t code_point) {
  char name[16];
  // This gives at least four hex digits, more if needed; the longest, U+FFFFFFFF, fits in 16
  // bytes.
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code_point));
  return name;
}

}  // namespace tessaly
