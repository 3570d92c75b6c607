/*
 * Tests the protocol codecs: reading a dotted IPv4 address field by field, with a count of the
 * numbers matched, and reading and writing length-prefixed and fixed-width text in byte slots. It
 * also covers formatting addresses and packing image and option settings into flag bytes. Each
 * encoder is checked against literal bit patterns and, where the codes allow it, by decoding its
 * output again.
 */
#include "protocol/codecs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessaly {
namespace {

// One input text, the number of fields ParseIpAddress should report for it and, for a full match,
// the four bytes.
struct ParseCase {
  std::string text;
  int count;
  Ipv4Address bytes;  // checked only when count is 4
};

class ParseIpAddressTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseIpAddressTest, CountsAndBytes) {
  const ParseCase& c = GetParam();
  const ParsedIpAddress parsed = ParseIpAddress(c.text);
  EXPECT_EQ(parsed.count, c.count) << '"' << c.text << '"';
  if (c.count == 4) {
    EXPECT_EQ(parsed.bytes, c.bytes) << '"' << c.text << '"';
  }
}

// Each number keeps only its low byte, so 300 gives 300 − 256 = 44 and −1 gives 255. Whitespace
// before a number is skipped, and text after the fourth number is ignored. The count stops at the
// first field that fails, and it is −1 only when the text holds nothing but whitespace.
INSTANTIATE_TEST_SUITE_P(
    FormattedScanning, ParseIpAddressTest,
    testing::Values(ParseCase{"192.168.1.10", 4, {192, 168, 1, 10}},
                    ParseCase{"192.168.1.300", 4, {192, 168, 1, 44}},
                    ParseCase{"-1.256.0.1", 4, {255, 0, 0, 1}},
                    ParseCase{"+7. 8.\t9.\n10", 4, {7, 8, 9, 10}},
                    ParseCase{"  1.2.3.4xyz", 4, {1, 2, 3, 4}},
                    ParseCase{"1.2.3.4.5", 4, {1, 2, 3, 4}},
                    // Digits past 32 bits wrap; the low byte of 99999999999 is 0xFF.
                    ParseCase{"99999999999.0.0.1", 4, {255, 0, 0, 1}},
                    ParseCase{"10.0.0", 3, {}},
                    ParseCase{"1.2.3.", 3, {}},
                    ParseCase{"1 .2.3.4", 1, {}},  // a point must follow its number directly
                    ParseCase{"1.-.3.4", 1, {}},
                    ParseCase{"x5", 0, {}},
                    ParseCase{"-", 0, {}},
                    ParseCase{".1.2.3", 0, {}},
                    ParseCase{"", -1, {}},
                    ParseCase{" \t ", -1, {}}));

TEST(ParseIpAddress, ReadsOnlyTheFirst259Characters) {
  // The '.' is character 259; what follows it is never seen.
  EXPECT_EQ(ParseIpAddress(std::string(257, ' ') + "1.2.3.4").count, 1);
  // With 300 spaces the window holds only whitespace, so the count is −1 as for an empty text. A
  // long tail after a complete address never reaches the parser, so all four numbers are still
  // read.
  EXPECT_EQ(ParseIpAddress(std::string(300, ' ') + "1.2.3.4").count, -1);
  EXPECT_EQ(ParseIpAddress("1.2.3.4" + std::string(5000, 'x')).count, 4);
}

// Builds a counted-text slot: the length byte first, then the characters, and zeros after them.
// The characters must fit in width − 1 bytes.
std::vector<std::uint8_t> Slot(std::size_t width, std::uint8_t length, std::string chars) {
  std::vector<std::uint8_t> slot(width, 0);
  slot[0] = length;
  std::copy(chars.begin(), chars.end(), slot.begin() + 1);
  return slot;
}

TEST(CountedText, Reads) {
  struct Case {
    std::vector<std::uint8_t> slot;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {Slot(32, 3, "abc"), "abc"},
      {Slot(32, 0, "abc"), ""},
      {Slot(32, 255, "abc"), ""},                 // keep marker reads as empty
      {Slot(32, 5, std::string("ab\0cd", 5)), "ab"},  // a zero byte ends the text
      {Slot(8, 2, "abcdefg"), "ab"},
      // A length past the slot is cut to the slot's room and never read beyond it.
      {Slot(8, 200, "abcdefg"), "abcdefg"},
      {Slot(1, 9, ""), ""},
  };
  // A slot of width w holds at most w − 1 characters, so Slot(8, 200, …) yields just the seven
  // stored. An empty span reads as empty.
  for (const Case& c : cases) EXPECT_EQ(ReadCountedText(c.slot), c.expected);
  EXPECT_EQ(ReadCountedText({}), "");
}

// WriteCountedText returns how many characters it stored, which is the smallest of the text's
// length, the maximum, and the slot's size less the length byte. Here 45 q's with a maximum of 30
// store 30, and "abcdef" in 4 bytes stores 3.
TEST(CountedText, WritesCutAtTheMaximum) {
  std::vector<std::uint8_t> slot(32, 0);
  EXPECT_EQ(WriteCountedText(slot, 30, std::string(45, 'q')), 30);
  EXPECT_EQ(slot[0], 30);
  EXPECT_EQ(std::string(slot.begin() + 1, slot.begin() + 31), std::string(30, 'q'));
  EXPECT_EQ(slot[31], 0);

  std::vector<std::uint8_t> small(16, 0);
  EXPECT_EQ(WriteCountedText(small, 10, "secret"), 6);
  EXPECT_EQ(ReadCountedText(small), "secret");
  EXPECT_EQ(small[7], 0);

  // A maximum larger than the slot's room cannot overrun the slot.
  std::vector<std::uint8_t> tiny(4, 0);
  EXPECT_EQ(WriteCountedText(tiny, 100, "abcdef"), 3);
  EXPECT_EQ(WriteCountedText(std::span<std::uint8_t>(), 10, "abc"), 0);

  std::vector<std::uint8_t> empty(16, 0);
  // An empty text returns 0 and leaves the slot all zero, so it reads back as empty.
  EXPECT_EQ(WriteCountedText(empty, 10, ""), 0);
  EXPECT_EQ(empty, std::vector<std::uint8_t>(16, 0));
}

// Fixed text has no length byte. It runs to the first zero or, when there is none, to the field's
// end, as with the full 18-character field.
TEST(FixedText, EndsAtFirstZeroOrFieldEnd) {
  const std::string full = "V2.10.18-20091231X";  // 18 characters
  std::vector<std::uint8_t> field(full.begin(), full.end());
  EXPECT_EQ(ReadFixedText(field), full);
  std::vector<std::uint8_t> shorter = {'1', '.', '0', 0, 'x', 'y'};
  EXPECT_EQ(ReadFixedText(shorter), "1.0");
}

// Each MAC byte is written as two uppercase hex digits, joined by hyphens. IP bytes are written as
// decimals joined by points.
TEST(Addresses, Format) {
  EXPECT_EQ(FormatIpAddress(Ipv4Address{0, 0, 0, 0}), "0.0.0.0");
  EXPECT_EQ(FormatIpAddress(Ipv4Address{255, 10, 0, 7}), "255.10.0.7");
  EXPECT_EQ(FormatMacAddress(MacAddress{0x00, 0x0a, 0xBC, 0xff, 0x01, 0x10}), "00-0A-BC-FF-01-10");
}

// The high nibble is resolution × 4 + quality for codes 0–2 and 4–6. The low nibble 0x0F turns on
// orientation (bit 0), brightness 3 (bits 1–2) and anti-flicker (bit 3).
TEST(ImageFlags, HighNibbleCodeTable) {
  // code → resolution, quality; codes outside the table read as VGA at high quality.
  const int expected[16][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 0}, {1, 0}, {1, 1}, {1, 2}, {0, 0},
                               {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};
  for (int code = 0; code < 16; ++code) {
    const ImageSettings s = DecodeImageFlags(static_cast<std::uint8_t>(code << 4 | 0x0F));
    EXPECT_EQ(s.resolution, expected[code][0]) << code;
    EXPECT_EQ(s.quality, expected[code][1]) << code;
    EXPECT_EQ(s.orientation, 1);
    EXPECT_EQ(s.brightness, 3);
    EXPECT_EQ(s.anti_flicker, 1);
  }
}

TEST(ImageFlags, EncodesFieldsAndOnlyTableCodes) {
  // The high nibble 0101 is code 5, which is resolution 1 with quality 1. In the low nibble 1101,
  // bit 3 is anti-flicker, bits 1–2 hold brightness 2 (binary 10) and bit 0 is orientation.
  EXPECT_EQ(EncodeImageFlags({.orientation = 1, .brightness = 2, .anti_flicker = 1, .quality = 1,
                              .resolution = 1}),
            0b0101'1101);
  EXPECT_EQ(EncodeImageFlags({}), 0);
  // No choice in the brightness group (-1) sends 3; any resolution but the first sends 1.
  EXPECT_EQ(EncodeImageFlags({.brightness = -1, .resolution = -1}), 0b0100'0110);
  // Only the six table codes round-trip; any other code decodes to resolution 0 and quality 0.
  for (int resolution = 0; resolution < 2; ++resolution) {
    for (int quality = 0; quality < 3; ++quality) {
      const ImageSettings s{.quality = quality, .resolution = resolution};
      EXPECT_EQ(DecodeImageFlags(EncodeImageFlags(s)), s);
    }
  }
}

// Only bits 0, 1, 4, 6 and 7 carry settings. So 0xFF encodes back as 0b1101'0011, and a byte with
// just bits 2, 3 and 5 set decodes to all off.
TEST(OptionFlags, ReservedBitsIgnoredAndNeverSent) {
  const OptionSettings all_on = DecodeOptionFlags(0xFF);
  EXPECT_EQ(all_on, (OptionSettings{1, 1, 1, 1, 1}));
  EXPECT_EQ(EncodeOptionFlags(all_on), 0b1101'0011);
  EXPECT_EQ(DecodeOptionFlags(0b0010'1100), OptionSettings{});
  EXPECT_EQ(EncodeOptionFlags({.smtp_server_type = 1}), 0x01);
  EXPECT_EQ(EncodeOptionFlags({.time_email = 1}), 0x02);
  EXPECT_EQ(EncodeOptionFlags({.email_authentication = 1}), 0x10);
  EXPECT_EQ(EncodeOptionFlags({.motion_image = 1}), 0x40);
  EXPECT_EQ(EncodeOptionFlags({.user_password = 1}), 0x80);
}

}  // namespace
}  // namespace tessaly
