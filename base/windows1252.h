#pragma once

// The program's one 8-bit character set. Cameras send and take texts as Windows-1252 bytes; the
// window's widgets, the terminal, JSON and CSV speak Unicode. Every conversion between the two
// goes through here, so a text read from a camera and shown untouched is written back byte for
// byte, and a character the camera cannot store is refused the same way everywhere.
//
// Each of the 256 bytes maps to one character: 0x80-0x9F to the code page's typographic marks,
// and the five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) to the C1
// control of the same number, so the mapping is one to one.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessaly {

// The character of one byte.
char32_t CodePointOfByte(std::uint8_t byte);
// The byte of one character; nothing for a character outside the set.
std::optional<std::uint8_t> ByteOfCodePoint(char32_t code_point);

// Bytes as UTF-8 or UTF-16. Never fails: every byte has its character.
std::string Utf8FromWindows1252(std::string_view bytes);

// One UTF-8 sequence starting at text[i] (i < text.size()): its length in bytes and its code
// point. Nothing for a malformed or cut-off sequence, an overlong form, a surrogate or anything
// above U+10FFFF. The one UTF-8 reading every conversion and escape uses.
struct Utf8Sequence {
  std::size_t length;
  char32_t code_point;
};
std::optional<Utf8Sequence> Utf8SequenceAt(std::string_view text, std::size_t i);
std::u16string Utf16FromWindows1252(std::string_view bytes);

// Why a Unicode text has no Windows-1252 form: the first character that does not fit (or the
// first malformed sequence), and where it is, counted in characters from 0.
struct Windows1252Refusal {
  char32_t code_point = 0;   // U+FFFD for malformed input
  std::size_t position = 0;  // in characters of the input
  bool malformed = false;
};

// A Unicode text as Windows-1252 bytes, or the first character that stops it. Malformed UTF-8
// (overlong forms, surrogates, stray continuation bytes, a cut sequence) and unpaired UTF-16
// surrogates are refused.
struct Windows1252Text {
  std::string bytes;
  std::optional<Windows1252Refusal> refusal;  // set: bytes is empty and the text is refused
  explicit operator bool() const { return !refusal.has_value(); }
};
Windows1252Text Windows1252FromUtf8(std::string_view utf8);
Windows1252Text Windows1252FromUtf16(std::u16string_view utf16);

// "U+20AC" style name of a character, for messages.
std::string CodePointName(char32_t code_point);

}  // namespace tessaly
