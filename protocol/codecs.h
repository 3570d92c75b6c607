#pragma once

// The small codecs every part of the camera protocol shares: counted texts, fixed texts, the
// camera pages' reading of an address, and the two packed flag bytes. Address formatting is in
// base/addresses.h.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/addresses.h"
#include "protocol/datagrams.h"

namespace tessaly {

// A counted text slot: byte 0 is the length L, bytes 1..L the characters. Gives the empty text for
// L of 0 or 255; a zero byte among the characters ends the text. A length that claims more than
// the slot holds is cut to the slot's room (width - 1): nothing is ever read beyond the slot.
std::string ReadCountedText(std::span<const std::uint8_t> slot);

// Copies the first min(text length, max_length) characters after the length byte, writes that
// count into the length byte and returns it. Clears nothing else: the slot must be zero
// beforehand. max_length is also bounded by the slot's room.
std::uint8_t WriteCountedText(std::span<std::uint8_t> slot, std::size_t max_length,
                              std::string_view text);

// Characters of a fixed-width field up to its first zero byte, or all of them.
std::string ReadFixedText(std::span<const std::uint8_t> field);

// Only the first 259 characters of an address text are read, like the fixed copy the address
// edits have always been parsed from; the rest is ignored.
inline constexpr std::size_t kAddressTextLimit = 259;

struct ParsedIpAddress {
  // Numbers converted, 0 to 4; -1 when the text is empty or only white space.
  int count = -1;
  // Low 8 bits of each converted number; bytes not converted are 0. Use them only when count is 4.
  Ipv4Address bytes{};
};

// Reads "%d.%d.%d.%d" by the rules of formatted scanning: white space skipped before each number,
// an optional sign, decimal digits; each point must follow its number directly; conversion stops
// at the first mismatch and whatever follows the fourth number is ignored. No range check: 256
// gives 0 and -1 gives 255 (digits beyond 32 bits wrap, which leaves the low 8 bits exact).
ParsedIpAddress ParseIpAddress(std::string_view text);

// Image settings packed into image_flags. Indices are the radio groups' item indices.
struct ImageSettings {
  int orientation = 0;   // bit 0: 0 Normal, 1 Upside-down
  int brightness = 0;    // bits 1-2: 0 High, 1 Middle, 2 Low (3: none chosen)
  int anti_flicker = 0;  // bit 3: 0 60 Hz, 1 50 Hz
  int quality = 0;       // bits 4-5: 0 High, 1 Middle, 2 Low
  int resolution = 0;    // bits 6-7: 0 VGA, 1 QVGA

  friend bool operator==(const ImageSettings&, const ImageSettings&) = default;
};

// The high nibble maps through the code table (resolution x 4 + quality); every code outside it
// (3, 7 to 15) reads as VGA at high quality.
ImageSettings DecodeImageFlags(std::uint8_t flags);
// Each field takes the choice cut to its width; the resolution bits take 1 for any choice but the
// first, so only the six codes of the table are ever sent.
std::uint8_t EncodeImageFlags(const ImageSettings& settings);

struct OptionSettings {
  int smtp_server_type = 0;      // bit 0: 0 by domain name, 1 by IP address
  int time_email = 0;            // bit 1
  int email_authentication = 0;  // bit 4
  int motion_image = 0;          // bit 6
  int user_password = 0;         // bit 7

  friend bool operator==(const OptionSettings&, const OptionSettings&) = default;
};

// Reserved bits 2, 3 and 5 are ignored when read and always 0 when written.
OptionSettings DecodeOptionFlags(std::uint8_t flags);
std::uint8_t EncodeOptionFlags(const OptionSettings& settings);

}  // namespace tessaly
