// When a command's search may end before its time-out: the cameras it waits for, and set's
// address checks, which need every camera that answers.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "protocol/page_table.h"
#include "tools/cli/command.h"
#include "tools/cli/settings_change.h"

namespace tessaly::cli {
namespace {

// A camera as it answers a search, with only what these rules read: its MAC address (last byte
// given) and its network (0 fixed, 1 PPPoE, 2 DHCP).
CameraRecord Camera(std::uint8_t last, std::uint8_t network = 2) {
  CameraRecord::Bytes b{};
  const std::string_view magic = "VORTAK INFO RESPOND";
  std::copy(magic.begin(), magic.end(), b.begin());
  const std::uint8_t mac[] = {0x02, 0x54, 0x53, 0x00, 0x00, last};
  std::copy(std::begin(mac), std::end(mac), b.begin() + 20);
  b[28] = network;
  return CameraRecord(b);
}

MacAddress Mac(std::uint8_t last) {
  return {0x02, 0x54, 0x53, 0x00, 0x00, last};
}

TEST(SearchGoal, MetOnceEveryCameraNamedAndTheCountHaveAnswered) {
  const std::vector<CameraRecord> found{Camera(1), Camera(2), Camera(3)};
  struct Case {
    SearchGoal goal;
    bool met;
    std::vector<MacAddress> missing;
  };
  const std::vector<Case> cases{
      {{{Mac(2)}, 0, {}}, true, {}},
      {{{Mac(1), Mac(3)}, 0, {}}, true, {}},
      {{{Mac(2), Mac(9)}, 0, {}}, false, {Mac(9)}},
      {{{}, 3, {}}, true, {}},
      {{{}, 4, {}}, false, {}},
      {{{Mac(1)}, 4, {}}, false, {}},
      {{{Mac(8), Mac(9)}, 2, {}}, false, {Mac(8), Mac(9)}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(cases[i].goal.MetBy(found), cases[i].met) << "case " << i;
    EXPECT_EQ(cases[i].goal.MissingFrom(found), cases[i].missing) << "case " << i;
  }
  EXPECT_TRUE(SearchGoal{}.Open());
  EXPECT_FALSE((SearchGoal{{}, 1, {}}.Open()));
}

// set may stop listening once its camera answered, unless the change gives it a fixed address:
// then the checks compare that address with every camera on the segment.
TEST(SearchGoal, SetListensItsFullTimeOnlyWhenItGivesAFixedAddress) {
  const std::uint8_t kFixed = 0, kPppoe = 1, kDhcp = 2;
  struct Case {
    std::vector<std::pair<const char*, const char*>> options;
    std::uint8_t camera_network;
    bool full_time;
  };
  const std::vector<Case> cases{
      {{{"description", "Gate"}}, kFixed, false},
      {{{"description", "Gate"}, {"brightness", "low"}}, kDhcp, false},
      {{{"ip", "192.168.1.50"}}, kFixed, true},
      {{{"mask", "255.255.0.0"}}, kFixed, true},
      {{{"gateway", "192.168.1.1"}}, kFixed, true},
      {{{"ip", "192.168.1.50"}}, kDhcp, false},  // stored for later, used by nobody yet
      {{{"network", "fixed"}}, kDhcp, true},
      {{{"network", "fixed"}, {"ip", "192.168.1.50"}}, kPppoe, true},
      {{{"network", "dhcp"}, {"ip", "192.168.1.50"}}, kFixed, false},
      {{{"network", "pppoe"}}, kFixed, false},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SettingsChange change;
    for (const auto& [key, value] : cases[i].options) {
      ASSERT_EQ(change.Add(*FindPageEntry(key), value), std::nullopt) << key;
    }
    const std::string reason = FullSearchReason(change, Camera(1, cases[i].camera_network));
    EXPECT_EQ(!reason.empty(), cases[i].full_time) << "case " << i << ": " << reason;
  }
}

}  // namespace
}  // namespace tessaly::cli
