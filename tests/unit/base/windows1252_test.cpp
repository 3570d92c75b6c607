/*
 * Tests the conversions between Windows-1252 bytes and UTF-8 or UTF-16. Going to Unicode and back
 * must give the same bytes for all 256 values, and high bytes must map to the code page's own
 * characters. A refused conversion returns no bytes and a refusal that holds the first offending
 * code point, its position and whether the input was malformed.
 */
#include "base/windows1252.h"

#include <gtest/gtest.h>

namespace tessaly {
namespace {

TEST(Windows1252, EveryByteRoundTripsThroughUtf8AndUtf16) {
  std::string all;
  // All 256 byte values, including controls and the code page's unassigned bytes, so every byte
  // must survive the round trip.
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const Windows1252Text from8 = Windows1252FromUtf8(Utf8FromWindows1252(all));
  ASSERT_TRUE(from8);
  EXPECT_EQ(from8.bytes, all);
  const Windows1252Text from16 = Windows1252FromUtf16(Utf16FromWindows1252(all));
  ASSERT_TRUE(from16);
  EXPECT_EQ(from16.bytes, all);
}

TEST(Windows1252, HighBytesAreTheCodePagesMarksNotLatin1Controls) {
  EXPECT_EQ(Utf8FromWindows1252("\x80"), "\u20AC");
  EXPECT_EQ(Utf8FromWindows1252("Caf\xE9"), "Caf\u00E9");
  EXPECT_EQ(Utf8FromWindows1252("\x93quoted\x94"), "\u201Cquoted\u201D");
  // "5" is a separate literal so the hex escape \x80 does not take it in as another digit.
  EXPECT_EQ(Windows1252FromUtf8("Caf\u00E9 \u20AC5").bytes, "Caf\xE9 \x80" "5");
}

TEST(Windows1252, RefusesTheFirstCharacterOutsideTheSetWithItsPosition) {
  struct Case {
    std::string_view utf8;
    char32_t code_point;
    std::size_t position;
    bool malformed;
  };
  // Malformed UTF-8 reports U+FFFD with malformed set; well-formed text that the code page cannot
  // hold reports its real code point with malformed clear.
  const Case cases[] = {
      {"ab\u62A5", 0x62A5, 2, false},        // CJK
      {"\u0414x", 0x0414, 0, false},         // Cyrillic
      {"ok\xC3", 0xFFFD, 2, true},           // cut sequence
      {"\xC0\xAF", 0xFFFD, 0, true},         // overlong '/'
      {"a\xED\xA0\x80", 0xFFFD, 1, true},    // surrogate in UTF-8
      {"\x80", 0xFFFD, 0, true},             // stray continuation byte
      {"x\U0001F600", 0x1F600, 1, false},    // outside the BMP
  };
  for (const Case& c : cases) {
    const Windows1252Text text = Windows1252FromUtf8(c.utf8);
    ASSERT_FALSE(text) << c.utf8;
    EXPECT_EQ(text.refusal->code_point, c.code_point) << c.utf8;
    EXPECT_EQ(text.refusal->position, c.position) << c.utf8;
    EXPECT_EQ(text.refusal->malformed, c.malformed) << c.utf8;
    EXPECT_TRUE(text.bytes.empty());
  }
}

TEST(Windows1252, Utf16PairsAndLoneSurrogates) {
  // A high surrogate at the end and a low surrogate alone are both refused.
  EXPECT_FALSE(Windows1252FromUtf16(u"a\xD800"));
  EXPECT_FALSE(Windows1252FromUtf16(u"\xDC00"));
  // A proper surrogate pair is read as one code point and refused as outside the set, not as
  // malformed.
  const Windows1252Text pair = Windows1252FromUtf16(u"\U0001F600");
  ASSERT_FALSE(pair);
  EXPECT_EQ(pair.refusal->code_point, 0x1F600u);
  EXPECT_FALSE(pair.refusal->malformed);
  // CodePointName writes "U+" and uppercase hex: four digits for U+20AC, five for a code point
  // above U+FFFF.
  EXPECT_EQ(CodePointName(0x20AC), "U+20AC");
  EXPECT_EQ(CodePointName(0x1F600), "U+1F600");
}

}  // namespace
}  // namespace tessaly
