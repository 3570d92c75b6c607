/*
 * Makes text safe to print by turning control characters, backslashes and bytes outside valid
 * UTF-8 into visible escapes. EscapeForTerminal walks one UTF-8 sequence at a time through
 * Utf8SequenceAt, escaping a control by its code point and an invalid byte by its value;
 * TerminalTextFromWindows1252 converts to UTF-8 first. ValidUtf8 returns valid input untouched,
 * otherwise escaping only invalid bytes and backslashes. EscapeJsonControls works byte by byte,
 * rewriting DEL and the encoded C1 controls.
 */
#include "base/terminal_text.h"

#include <cstdint>
#include <optional>

#include "base/windows1252.h"

namespace tessaly {
namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendByteEscape(std::string& out, unsigned value) {
  out += "\\x";
  // High nibble first in lower case: ESC (0x1B) becomes "\x1b".
  out += kHex[(value >> 4) & 0xF];
  out += kHex[value & 0xF];
}

bool IsControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

}  // namespace

std::string EscapeForTerminal(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto sequence = Utf8SequenceAt(utf8, i);
    if (!sequence) {
      AppendByteEscape(out, static_cast<std::uint8_t>(utf8[i]));
      ++i;
      continue;
    }
    const auto [length, c] = *sequence;
    if (IsControl(c)) {
      // A C1 control takes two bytes (U+009B is C2 9B) yet gives one escape, "\x9b", by its code
      // point.
      AppendByteEscape(out, static_cast<unsigned>(c));
    } else if (c == '\\') {
      out += "\\\\";
    } else {
      out.append(utf8.substr(i, length));
    }
    i += length;
  }
  return out;
}

std::string TerminalTextFromWindows1252(std::string_view bytes) {
  return EscapeForTerminal(Utf8FromWindows1252(bytes));
}

std::string ValidUtf8(std::string_view bytes) {
  // The first pass only checks validity, so valid input is copied once with backslashes left
  // alone.
  bool valid = true;
  for (std::size_t i = 0; i < bytes.size() && valid;) {
    const auto sequence = Utf8SequenceAt(bytes, i);
    valid = sequence.has_value();
    if (sequence) i += sequence->length;
  }
  if (valid) return std::string(bytes);
  std::string out;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto sequence = Utf8SequenceAt(bytes, i);
    if (!sequence) {
      AppendByteEscape(out, static_cast<std::uint8_t>(bytes[i]));
      ++i;
    } else if (bytes[i] == '\\') {
      out += "\\\\";
      ++i;
    } else {
      out.append(bytes.substr(i, sequence->length));
      i += sequence->length;
    }
  }
  return out;
}

std::string EscapeJsonControls(std::string_view json_text) {
  std::string out;
  out.reserve(json_text.size());
  for (std::size_t i = 0; i < json_text.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(json_text[i]);
    // Zero at the end of the text, so a final lone 0xC2 is copied as it is.
    const auto next = i + 1 < json_text.size() ? static_cast<std::uint8_t>(json_text[i + 1]) : 0;
    if (byte == 0x7F) {
      out += "\\u007f";
    } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
      out += "\\u00";
      out += kHex[next >> 4];
      out += kHex[next & 0xF];
      // Steps past the second byte, already written as the escape.
      ++i;
    } else {
      out.push_back(static_cast<char>(byte));
    }
  }
  return out;
}

}  // namespace tessaly
