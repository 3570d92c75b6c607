/*
 * Checks the strict text forms of IPv4 and MAC addresses: each parser refuses anything outside its
 * exact shape, and each formatter's output parses back to the value it came from.
 */
#include "base/addresses.h"

#include <gtest/gtest.h>

namespace tessaly {
namespace {

TEST(Ipv4AddressText, AcceptsOnlyFourNumbersUpTo255) {
  EXPECT_EQ(ParseIpv4Address("10.0.0.255"), (Ipv4Address{10, 0, 0, 255}));
  // The refused forms cover a missing part, a number over 255, junk after or before the digits, an
  // empty part, a fifth part, a four-digit part and the empty string.
  for (const char* bad : {"10.0.0", "10.0.0.256", "10.0.0.1x", " 10.0.0.1", "10..0.1", "1.2.3.4.5",
                          "1.2.3.0001", ""}) {
    EXPECT_FALSE(ParseIpv4Address(bad)) << bad;
  }
}

TEST(MacAddressText, ReadsBothSeparatorsAndEitherCase) {
  const MacAddress mac{0x02, 0x54, 0x53, 0x00, 0xAB, 0x01};
  EXPECT_EQ(ParseMacAddress("02-54-53-00-ab-01"), mac);
  EXPECT_EQ(ParseMacAddress("02:54:53:00:AB:01"), mac);
  // Mixing '-' and ':' within one address is refused, as are a non-hex digit and a short address.
  for (const char* bad : {"02-54-53-00-AB", "02-54:53-00-AB-01", "02-54-53-00-AG-01", "1"}) {
    EXPECT_FALSE(ParseMacAddress(bad)) << bad;
  }
}

TEST(AddressText, FormatsReadBackByTheStrictParsers) {
  const MacAddress mac{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0xFE};
  EXPECT_EQ(FormatMacAddress(mac), "00-1A-2B-3C-4D-FE");
  EXPECT_EQ(ParseMacAddress(FormatMacAddress(mac)), mac);
  const Ipv4Address ip{192, 168, 0, 255};
  EXPECT_EQ(FormatIpAddress(ip), "192.168.0.255");
  EXPECT_EQ(ParseIpv4Address(FormatIpAddress(ip)), ip);
  EXPECT_EQ(FormatIpAddress(Ipv4Address{}), "0.0.0.0");
}

}  // namespace
}  // namespace tessaly
