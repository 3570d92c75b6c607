/*
 * Checks the parser of dotted IPv4 text against a table of accepted and refused forms. It also
 * checks the throwing wrapper AddressTextToBytes with its messages, and FormatIpAddress. Each
 * table case runs through both ParseAddressText and IsNumericAddress, so the two must agree on
 * what counts as numeric text.
 */
#include "transport/address_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "transport/net_exceptions.h"

namespace tessaly {
namespace {

struct ParseCase {
  std::string text;
  std::optional<Ipv4Address> bytes;  // nullopt: must not parse
};

// GoogleTest prints a parameter with this in failure output; the quotes make leading and trailing
// spaces visible, as in " 10. 1.+2.-0".
void PrintTo(const ParseCase& c, std::ostream* out) {
  *out << '"' << c.text << '"';
}

class ParseAddressTextTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseAddressTextTest, ReadsTheTextOrRefusesIt) {
  const auto& c = GetParam();
  EXPECT_EQ(ParseAddressText(c.text), c.bytes);
  EXPECT_EQ(IsNumericAddress(c.text), c.bytes.has_value());
}

// A piece may be decimal, with leading zeros still decimal, or hex after 0x, 0X or $, and may have
// spaces and a sign before it. The last piece fills every remaining byte: in "10.1.65535", 65535
// is 0xFFFF for bytes three and four, and in "127.16777215", 16777215 is 0xFFFFFF. A lone number
// is the whole address, 167772161 being 0x0A000001, and 4294967296 is one past the largest. A
// trailing dot is dropped, so "1.2.3." reads as three pieces, while an empty piece before a number
// is refused.
INSTANTIATE_TEST_SUITE_P(
    Forms, ParseAddressTextTest,
    ::testing::Values(
        // Four pieces.
        ParseCase{"255.255.255.255", Ipv4Address{0xFF, 0xFF, 0xFF, 0xFF}},
        ParseCase{"192.168.0.1", Ipv4Address{0xC0, 0xA8, 0x00, 0x01}},
        ParseCase{"0.0.0.0", Ipv4Address{0, 0, 0, 0}},
        ParseCase{"$0A.0.0.1", Ipv4Address{0x0A, 0, 0, 1}},
        ParseCase{"0x0a.0XFF.$ff.1", Ipv4Address{0x0A, 0xFF, 0xFF, 1}},
        ParseCase{" 10. 1.+2.-0", Ipv4Address{10, 1, 2, 0}},
        ParseCase{"010.001.000.1", Ipv4Address{10, 1, 0, 1}},  // decimal, not octal
        // Three pieces: the last fills two bytes.
        ParseCase{"10.1.2", Ipv4Address{0x0A, 0x01, 0x00, 0x02}},
        ParseCase{"10.1.65535", Ipv4Address{0x0A, 0x01, 0xFF, 0xFF}},
        ParseCase{"1.2.3.", Ipv4Address{1, 2, 0, 3}},
        // Two pieces: the last fills three bytes.
        ParseCase{"10.1", Ipv4Address{0x0A, 0x00, 0x00, 0x01}},
        ParseCase{"127.16777215", Ipv4Address{0x7F, 0xFF, 0xFF, 0xFF}},
        // One number, read as 64 bits.
        ParseCase{"167772161", Ipv4Address{0x0A, 0x00, 0x00, 0x01}},
        ParseCase{"4294967295", Ipv4Address{0xFF, 0xFF, 0xFF, 0xFF}},
        ParseCase{"$C0A80001", Ipv4Address{0xC0, 0xA8, 0x00, 0x01}},
        ParseCase{"0", Ipv4Address{0, 0, 0, 0}},
        // Refused.
        ParseCase{"", std::nullopt}, ParseCase{"4294967296", std::nullopt},
        ParseCase{"99999999999999999999", std::nullopt},  // beyond 64 bits
        ParseCase{"-1", std::nullopt}, ParseCase{"1.2.3.256", std::nullopt},
        ParseCase{"1.2.3.4.5", std::nullopt}, ParseCase{"1.2.3.-1", std::nullopt},
        ParseCase{"10.1.65536", std::nullopt}, ParseCase{"10.16777216", std::nullopt},
        ParseCase{"256.1", std::nullopt}, ParseCase{"1.2.3.4 ", std::nullopt},  // trailing space
        ParseCase{"1.2.3.4x", std::nullopt}, ParseCase{"1.2.3.0x", std::nullopt},
        ParseCase{"1.2.3.$", std::nullopt}, ParseCase{"1.2.3.0xG", std::nullopt},
        ParseCase{"1.2.3.- 1", std::nullopt},
        ParseCase{"1.2.3.99999999999", std::nullopt},  // beyond 32 bits for a piece
        ParseCase{".1.2.3", std::nullopt},
        ParseCase{"1..2", std::nullopt},  // an empty piece followed by a number
        ParseCase{"1.2..4", std::nullopt}, ParseCase{"camera.local", std::nullopt},
        ParseCase{"localhost", std::nullopt}));

// AddressTextToBytes follows the same rules, so in "10.1" the last piece 1 fills three bytes.
TEST(AddressTextToBytesTest, RefusesTextThatDoesNotParseWithItsMessage) {
  EXPECT_EQ(AddressTextToBytes("10.1"), (Ipv4Address{10, 0, 0, 1}));
  try {
    AddressTextToBytes("1.2.3.256");
    FAIL() << "no exception";
  } catch (const EInvalidIPAddress& error) {
    // The message is the text followed by a fixed sentence.
    EXPECT_STREQ(error.what(), "1.2.3.256 is not a valid IP address.");
  }
  // A text with a format character in it is shown as it is.
  try {
    // Catching EStackError shows the invalid-address exception derives from it. The expected
    // message shows the text is copied in as it is, not used as a format.
    AddressTextToBytes("%s%d");
    FAIL() << "no exception";
  } catch (const EStackError& error) {
    EXPECT_STREQ(error.what(), "%s%d is not a valid IP address.");
  }
}

// Each byte is written as an unsigned decimal, so 0xC0 gives 192, not a negative number.
TEST(FormatIpAddressTest, WritesUnsignedDecimalWithoutLeadingZeros) {
  EXPECT_EQ(FormatIpAddress({0xC0, 0xA8, 0x00, 0x01}), "192.168.0.1");
  EXPECT_EQ(FormatIpAddress({0xFF, 0xFF, 0xFF, 0xFF}), "255.255.255.255");
  EXPECT_EQ(FormatIpAddress({0, 0, 0, 0}), "0.0.0.0");
}

}  // namespace
}  // namespace tessaly
