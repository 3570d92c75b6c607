/*
 * Tests the address checks that the command-line tool applies to a fixed IPv4 setting.
 * CheckFixedAddress returns one warning text per problem found with the address, mask and gateway,
 * and against addresses already held by cameras or this PC. PlanAddresses counts upward to pick a
 * given number of free host addresses, and returns nothing when they do not fit.
 */
#include "tools/cli/address_checks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "protocol/codecs.h"

namespace tessaly::cli {
namespace {

// Parses a literal and throws through value() if the text is not an address, so a mistyped case
// fails loudly.
Ipv4Address A(const char* text) {
  return ParseIpv4Address(text).value();
}

TEST(FixedAddressChecks, NameEachProblem) {
  struct Case {
    const char* ip;
    const char* mask;
    const char* gateway;
    std::vector<std::string> warnings;
  };
  const std::vector<AddressHolder> holders{{"camera 02-54-53-00-00-09 (Gate)", A("10.0.0.9")},
                                           {"this PC (eth0)", A("10.0.0.2")}};
  const std::vector<Case> cases{
      {"10.0.0.20", "255.255.255.0", "10.0.0.1", {}},
      {"10.0.0.20", "255.255.255.0", "0.0.0.0", {}},  // no gateway
      {"10.0.0.0", "255.255.255.0", "10.0.0.1", {"10.0.0.0 is the network address of 10.0.0.0/24"}},
      {"10.0.0.255",
       "255.255.255.0",
       "10.0.0.1",
       {"10.0.0.255 is the broadcast address of 10.0.0.0/24"}},
      {"10.0.1.255",
       "255.255.254.0",
       "10.0.0.1",
       {"10.0.1.255 is the broadcast address of 10.0.0.0/23"}},
      {"10.0.0.1", "255.255.255.254", "0.0.0.0", {}},  // /31: both addresses are hosts
      {"10.0.0.20",
       "255.255.0.255",
       "10.0.0.1",
       {"255.255.0.255 is not a subnet mask (its ones are not contiguous)"}},
      {"10.0.0.20",
       "0.0.0.0",
       "0.0.0.0",
       {"0.0.0.0 is not a subnet mask (its ones are not contiguous)"}},
      {"10.0.0.20", "255.255.255.0", "10.0.1.1", {"gateway 10.0.1.1 is outside 10.0.0.0/24"}},
      {"10.0.0.20",
       "255.255.255.0",
       "10.0.0.20",
       {"gateway 10.0.0.20 is the camera's own address"}},
      {"10.0.0.9",
       "255.255.255.0",
       "10.0.0.1",
       {"10.0.0.9 is already used by camera 02-54-53-00-00-09 (Gate)"}},
      {"10.0.0.2",
       "255.255.255.0",
       "10.0.1.1",
       {"gateway 10.0.1.1 is outside 10.0.0.0/24", "10.0.0.2 is already used by this PC (eth0)"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckFixedAddress(A(c.ip), A(c.mask), A(c.gateway), holders), c.warnings)
        << c.ip << " " << c.mask << " " << c.gateway;
  }
}

std::vector<std::string> Texts(const std::vector<Ipv4Address>& plan) {
  std::vector<std::string> texts;
  for (const auto& address : plan) texts.push_back(FormatIpAddress(address));
  return texts;
}

TEST(AddressPlan, CountsUpSkippingHeldAndEdgeAddresses) {
  const std::vector<AddressHolder> holders{{"a", A("10.0.0.21")}, {"b", A("10.0.0.23")}};
  EXPECT_THAT(Texts(*PlanAddresses(A("10.0.0.20"), A("255.255.255.0"), 4, holders)),
              testing::ElementsAre("10.0.0.20", "10.0.0.22", "10.0.0.24", "10.0.0.25"));
  // From the network address on: it is skipped; the range ends before the broadcast address.
  EXPECT_THAT(Texts(*PlanAddresses(A("10.0.0.0"), A("255.255.255.252"), 2, {})),
              testing::ElementsAre("10.0.0.1", "10.0.0.2"));
  EXPECT_FALSE(PlanAddresses(A("10.0.0.0"), A("255.255.255.252"), 3, {}));
  // From .253 only .253 and .254 precede the broadcast .255, so three cannot fit.
  EXPECT_FALSE(PlanAddresses(A("10.0.0.253"), A("255.255.255.0"), 3, holders));
  // A mask whose ones are not contiguous gives no plan.
  EXPECT_FALSE(PlanAddresses(A("10.0.0.1"), A("255.0.255.0"), 1, {}));
  // The top of the address space ends the plan rather than wrapping to 0.0.0.0.
  EXPECT_FALSE(PlanAddresses(A("255.255.255.254"), A("255.255.255.254"), 3, {}));
}

}  // namespace
}  // namespace tessaly::cli
