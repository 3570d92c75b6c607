#include "base/terminal_text.h"

#include <cstdint>
#include <optional>

#include "base/windows1252.h"

namespace tessaly {
namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendByteEscape(std::string& out, unsigned value) {
  out += "\\x";
  out += kHex[(value >> 4) & 0xF];
  out += kHex[value & 0xF];
}

// Length of the valid UTF-8 sequence at text[i] and its character; nothing when the bytes there
// are not one.
std::optional<std::pair<std::size_t, char32_t>> Utf8At(std::string_view text, std::size_t i) {
  const auto lead = static_cast<std::uint8_t>(text[i]);
  if (lead < 0x80) return std::pair<std::size_t, char32_t>{1, lead};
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
  if (text.size() - i < length) return std::nullopt;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<std::uint8_t>(text[i + k]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (next & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  return std::pair<std::size_t, char32_t>{length, c};
}

bool IsControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

}  // namespace

std::string EscapeForTerminal(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto sequence = Utf8At(utf8, i);
    if (!sequence) {
      AppendByteEscape(out, static_cast<std::uint8_t>(utf8[i]));
      ++i;
      continue;
    }
    const auto [length, c] = *sequence;
    if (IsControl(c)) {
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
  bool valid = true;
  for (std::size_t i = 0; i < bytes.size() && valid;) {
    const auto sequence = Utf8At(bytes, i);
    valid = sequence.has_value();
    if (sequence) i += sequence->first;
  }
  if (valid) return std::string(bytes);
  std::string out;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto sequence = Utf8At(bytes, i);
    if (!sequence) {
      AppendByteEscape(out, static_cast<std::uint8_t>(bytes[i]));
      ++i;
    } else if (bytes[i] == '\\') {
      out += "\\\\";
      ++i;
    } else {
      out.append(bytes.substr(i, sequence->first));
      i += sequence->first;
    }
  }
  return out;
}

std::string EscapeJsonControls(std::string_view json_text) {
  std::string out;
  out.reserve(json_text.size());
  for (std::size_t i = 0; i < json_text.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(json_text[i]);
    const auto next = i + 1 < json_text.size() ? static_cast<std::uint8_t>(json_text[i + 1]) : 0;
    if (byte == 0x7F) {
      out += "\\u007f";
    } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
      out += "\\u00";
      out += kHex[next >> 4];
      out += kHex[next & 0xF];
      ++i;
    } else {
      out.push_back(static_cast<char>(byte));
    }
  }
  return out;
}

}  // namespace tessaly
