/*
 * Byte-level codecs shared by the protocol: reading and writing counted texts, reading fixed
 * texts, a hand-written scanner that follows the rules of "%d.%d.%d.%d" formatted scanning, and
 * the bit packing of the image and option flag bytes. The text readers never read beyond the span
 * they are given. Both flag codecs go through Bits and Put, which address a field by its lowest
 * bit and its width.
 */
#include "protocol/codecs.h"

#include <algorithm>
#include <cstdio>

namespace tessaly {

std::string ReadCountedText(std::span<const std::uint8_t> slot) {
  if (slot.empty()) return {};
  // Example: in a 5-byte slot, a length byte of 9 is cut to 4, and the characters "ab\0c" then
  // read as "ab".
  std::size_t length = slot[0];
  if (length == kKeepMarker) return {};
  length = std::min(length, slot.size() - 1);
  const auto chars = slot.subspan(1, length);
  const auto end = std::find(chars.begin(), chars.end(), std::uint8_t{0});
  return std::string(chars.begin(), end);
}

std::uint8_t WriteCountedText(std::span<std::uint8_t> slot, std::size_t max_length,
                              std::string_view text) {
  if (slot.empty()) return 0;
  // Capping at 254 means a length this function writes is never 255.
  const std::size_t room = std::min({max_length, slot.size() - 1, std::size_t{254}});
  const std::size_t count = std::min(text.size(), room);
  // Only the first count bytes after the length byte are written; anything beyond them keeps what
  // was there, hence the zeroed slot that callers must supply.
  std::copy_n(text.begin(), count, slot.begin() + 1);
  slot[0] = static_cast<std::uint8_t>(count);
  return slot[0];
}

std::string ReadFixedText(std::span<const std::uint8_t> field) {
  const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
  return std::string(field.begin(), end);
}

namespace {

// White space as formatted scanning sees it in the C locale.
bool IsScanSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

ParsedIpAddress ParseIpAddress(std::string_view text) {
  text = text.substr(0, kAddressTextLimit);
  ParsedIpAddress result;
  std::size_t pos = 0;
  int converted = 0;
  for (int i = 0; i < 4; ++i) {
    if (i > 0) {
      // A point must directly follow its number: "1 .2" stops after the first number with count 1.
      if (pos >= text.size() || text[pos] != '.') break;
      ++pos;
    }
    while (pos < text.size() && IsScanSpace(text[pos])) ++pos;
    // "" and "   " give -1, while "1.  " gives count 1.
    if (pos >= text.size()) {
      // Input ran out before the first conversion: the scan reports end of input.
      if (converted == 0) return result;
      break;
    }
    bool negative = false;
    if (text[pos] == '+' || text[pos] == '-') {
      negative = text[pos] == '-';
      ++pos;
    }
    // A sign with no digit after it, such as "1.+x", ends the scan without converting that part.
    if (pos >= text.size() || !IsDigit(text[pos])) break;
    std::uint32_t value = 0;  // wraps modulo 2^32; the low 8 bits stay exact
    while (pos < text.size() && IsDigit(text[pos])) {
      value = value * 10u + static_cast<std::uint32_t>(text[pos] - '0');
      ++pos;
    }
    // Negation works modulo 2^32: "-1" becomes 0xFFFFFFFF, whose low byte is 255; likewise "256"
    // stores 0.
    if (negative) value = 0u - value;
    result.bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value & 0xFFu);
    ++converted;
  }
  result.count = converted;
  return result;
}

namespace {

struct ResolutionQuality {
  int resolution;
  int quality;
};

// High nibble of image_flags → (resolution, quality); codes missing from the table read as 0, 0.
constexpr ResolutionQuality kImageCodes[16] = {
    {0, 0}, {0, 1}, {0, 2}, {0, 0}, {1, 0}, {1, 1}, {1, 2}, {0, 0},
    {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};

// Example: Bits(0xB4, 4, 4) gives 0xB.
constexpr int Bits(std::uint8_t byte, int lowest, int width) {
  return (byte >> lowest) & ((1 << width) - 1);
}

constexpr std::uint8_t Put(int choice, int lowest, int width) {
  // The choice is masked to its width first: Put(5, 1, 2) keeps 5 & 3 = 1 and shifts it to give 2.
  return static_cast<std::uint8_t>((choice & ((1 << width) - 1)) << lowest);
}

}  // namespace

ImageSettings DecodeImageFlags(std::uint8_t flags) {
  // Example: flags 0x51 have high nibble 5, which the table reads as resolution 1 and quality 1;
  // bit 0 set gives orientation 1.
  const ResolutionQuality code = kImageCodes[Bits(flags, 4, 4)];
  return ImageSettings{.orientation = Bits(flags, 0, 1),
                       .brightness = Bits(flags, 1, 2),
                       .anti_flicker = Bits(flags, 3, 1),
                       .quality = code.quality,
                       .resolution = code.resolution};
}

std::uint8_t EncodeImageFlags(const ImageSettings& settings) {
  // Quality fills bits 4-5 and resolution sets only bit 6, so the high nibble is resolution x 4 +
  // quality; QVGA at Low gives 0x60.
  return static_cast<std::uint8_t>(Put(settings.orientation, 0, 1) |
                                   Put(settings.brightness, 1, 2) |
                                   Put(settings.anti_flicker, 3, 1) | Put(settings.quality, 4, 2) |
                                   Put(settings.resolution == 0 ? 0 : 1, 6, 2));
}

OptionSettings DecodeOptionFlags(std::uint8_t flags) {
  return OptionSettings{.smtp_server_type = Bits(flags, 0, 1),
                        .time_email = Bits(flags, 1, 1),
                        .email_authentication = Bits(flags, 4, 1),
                        .motion_image = Bits(flags, 6, 1),
                        .user_password = Bits(flags, 7, 1)};
}

// Example: decoding 0xFF and encoding the result again gives 0xD3, since bits 2, 3 and 5 are lost.
std::uint8_t EncodeOptionFlags(const OptionSettings& settings) {
  return static_cast<std::uint8_t>(
      Put(settings.smtp_server_type, 0, 1) | Put(settings.time_email, 1, 1) |
      Put(settings.email_authentication, 4, 1) | Put(settings.motion_image, 6, 1) |
      Put(settings.user_password, 7, 1));
}

}  // namespace tessaly
