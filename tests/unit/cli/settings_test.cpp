// Options written into the page values, the page values shown as JSON, and the dry run's
// description of a datagram.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "protocol/page_model.h"
#include "protocol/page_table.h"
#include "protocol/parameter_builder.h"
#include "tools/cli/camera_output.h"
#include "tools/cli/settings_change.h"

namespace tessaly::cli {
namespace {

// A camera as it answered a search, written byte by byte.
CameraRecord Camera() {
  CameraRecord::Bytes b{};
  const std::string_view magic = "VORTAK INFO RESPOND";
  std::copy(magic.begin(), magic.end(), b.begin());
  const std::uint8_t mac[] = {0x02, 0x54, 0x53, 0x00, 0x00, 0x07};
  std::copy(std::begin(mac), std::end(mac), b.begin() + 20);
  b[28] = 2;     // DHCP
  b[29] = 0x5B;  // QVGA, Middle; 50 Hz; brightness Middle; upside-down
  b[30] = 0x97;  // SMTP by address, time e-mail on, reserved bit 2, authentication, user password
  const std::uint8_t addresses[] = {192, 168, 1,   20, 192, 168, 1, 1,
                                    255, 255, 255, 0,  192, 168, 1, 2};
  std::copy(std::begin(addresses), std::end(addresses), b.begin() + 32);
  const auto put = [&](std::size_t offset, std::string_view text) {
    b[offset] = static_cast<std::uint8_t>(text.size());
    std::copy(text.begin(), text.end(), b.begin() + static_cast<std::ptrdiff_t>(offset + 1));
  };
  put(80, "mail.example");
  put(304, "Front door");
  put(384, "cam.example");
  const std::string_view firmware = "V1.2.3";
  std::copy(firmware.begin(), firmware.end(), b.begin() + 480);
  b[516] = 7;
  b[517] = 5;
  b[518] = 12;
  const std::uint8_t used[] = {192, 168, 1, 21};
  std::copy(std::begin(used), std::end(used), b.begin() + 519);
  return CameraRecord(b);
}

// One value checked and put into the page, as `set` does with each of its options. The change is
// applied even when refused, so a refusal that kept something would show in the page.
std::optional<std::string> ApplySetting(PageValues& page, const PageEntry& entry,
                                        std::string_view value) {
  SettingsChange change;
  std::optional<std::string> problem = change.Add(entry, value);
  change.ApplyTo(page);
  return problem;
}

TEST(Settings, OptionsGiveTheDatagramTheWindowSendsForTheSameEdits) {
  const CameraRecord camera = Camera();
  // What a user does in the window: change the controls by hand.
  PageValues window = PageValuesFromRecord(camera);
  window.camera_description = "Back door";
  window.network_type = 0;
  window.ip_address = "192.168.1.40";
  window.anti_flicker = 0;
  window.image_resolution = 0;
  window.image_quality = 2;
  window.image_brightness = 0;
  window.upside_down = 0;
  window.motion_image = 1;
  window.smtp_server_type = 0;
  window.time_email = 0;
  window.email_authentication = 0;
  window.user_password_option = 0;
  window.hour = "23";
  window.trigger_count = "0";
  window.ddns_user_name = "";
  window.new_admin_password = "s3cret";

  PageValues cli = PageValuesFromRecord(camera);
  const std::pair<const char*, const char*> options[] = {
      {"description", "Back door"},    {"network", "fixed"},
      {"ip", "192.168.1.40"},          {"anti-flicker", "60"},
      {"resolution", "vga"},           {"quality", "low"},
      {"brightness", "high"},          {"orientation", "normal"},
      {"motion-image", "on"},          {"smtp-by", "domain"},
      {"time-email", "off"},           {"email-auth", "off"},
      {"user-password", "off"},        {"hour", "23"},
      {"trigger-count", "0"},          {"ddns-user", ""},
      {"new-admin-password", "s3cret"}};
  for (const auto& [key, value] : options) {
    const PageEntry* entry = FindPageEntry(key);
    ASSERT_NE(entry, nullptr) << key;
    EXPECT_EQ(ApplySetting(cli, *entry, value), std::nullopt) << key;
  }
  EXPECT_EQ(cli, window);
  const ParameterBuild built = BuildParameterDatagram(cli, camera);
  ASSERT_TRUE(built.ok());
  EXPECT_EQ(built.datagram, BuildParameterDatagram(window, camera).datagram);
}

TEST(Settings, RefusesWhatTheControlCouldNotHold) {
  struct Case {
    const char* key;
    std::string value;
    const char* problem;
  };
  const std::vector<Case> cases{
      {"network", "static", "--network: \"static\" is not one of fixed|pppoe|dhcp"},
      {"anti-flicker", "50Hz", "--anti-flicker: \"50Hz\" is not one of 60|50"},
      {"description", std::string(41, 'x'), "--description: at most 40 characters, got 41"},
      {"ddns-domain", std::string(82, 'd'), "--ddns-domain: at most 81 characters, got 82"},
      {"admin-password", "", nullptr},  // no such key: looked up below
      {"current-admin-password", "",
       "--current-admin-password: a password cannot be empty (an "
       "empty one keeps the camera's)"},
      {"current-admin-password", std::string(11, 'p'),
       "--current-admin-password: at most 10 characters, got 11"},
      // Outside Windows-1252: named by its code point, but never a password's character.
      {"description", "\u041A\u0430\u043C",
       "--description: the character U+041A (character 1) "
       "is not in the camera's character set (Windows-1252)"},
      {"smtp-domain", "mail\xFF", "--smtp-domain: not valid UTF-8 text (at character 5)"},
      {"new-admin-password", "pa\u017Ass\u0416",
       "--new-admin-password: a character is not in the camera's character set (Windows-1252)"},
  };
  for (const Case& c : cases) {
    const PageEntry* entry = FindPageEntry(c.key);
    if (c.problem == nullptr) {
      EXPECT_EQ(entry, nullptr) << c.key;
      continue;
    }
    ASSERT_NE(entry, nullptr) << c.key;
    PageValues page = PageValuesFromRecord(Camera());
    const PageValues before = page;
    EXPECT_EQ(ApplySetting(page, *entry, c.value), std::optional<std::string>(c.problem));
    EXPECT_EQ(page, before) << "a refused value must change nothing";
  }
  // Texts the window reads as numbers or addresses are left to Save's checks, as in the window.
  PageValues page;
  EXPECT_EQ(ApplySetting(page, *FindPageEntry("hour"), "24"), std::nullopt);
  EXPECT_EQ(ApplySetting(page, *FindPageEntry("mask"), "255.255.0"), std::nullopt);
}

TEST(Settings, TextsBecomeWindows1252AndCountCharacters) {
  PageValues page;
  // "Caf\u00E9 \u20AC" is 6 characters in 9 UTF-8 bytes; U+017A is not in the set, U+017D is.
  EXPECT_EQ(ApplySetting(page, *FindPageEntry("description"), "Caf\u00E9 \u20AC \u017D"),
            std::nullopt);
  EXPECT_EQ(page.camera_description, "Caf\xE9 \x80 \x8E");
  std::string ten;
  for (int i = 0; i < 10; ++i) ten += "\u00FC";
  EXPECT_EQ(ApplySetting(page, *FindPageEntry("new-user-password"), ten), std::nullopt);
  EXPECT_EQ(page.new_user_password, std::string(10, '\xFC'));
}

// set checks its options before the search and applies them once the camera answered: the change
// in between holds one value per setting, the last one given.
TEST(Settings, AChangeHoldsTheLastValueOfEachSettingAndOnlyThose) {
  SettingsChange change;
  EXPECT_EQ(change.Add(*FindPageEntry("description"), "First"), std::nullopt);
  EXPECT_EQ(change.Add(*FindPageEntry("network"), "fixed"), std::nullopt);
  EXPECT_EQ(change.Add(*FindPageEntry("description"), "Second"), std::nullopt);
  EXPECT_NE(change.Add(*FindPageEntry("anti-flicker"), "55"), std::nullopt);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(change.Add(*FindPageEntry("new-admin-password"), "pw" + std::to_string(i)),
              std::nullopt);
  }
  EXPECT_TRUE(change.Sets(*FindPageEntry("description")));
  EXPECT_FALSE(change.Sets(*FindPageEntry("anti-flicker")));
  EXPECT_FALSE(change.Sets(*FindPageEntry("ip")));

  PageValues expected = PageValuesFromRecord(Camera());
  PageValues page = expected;
  change.ApplyTo(page);
  expected.camera_description = "Second";
  expected.network_type = 0;
  expected.new_admin_password = "pw19";
  EXPECT_EQ(page, expected);
}

TEST(CameraJson, EverySettingByItsKeyAndNoPassword) {
  const nlohmann::json camera = CameraJson(Camera(), 3);
  EXPECT_EQ(camera["number"], 3);
  EXPECT_EQ(camera["mac"], "02-54-53-00-00-07");
  EXPECT_EQ(camera["ip-in-use"], "192.168.1.21");
  EXPECT_EQ(camera["firmware"], "V1.2.3");
  EXPECT_EQ(camera["description"], "Front door");
  EXPECT_EQ(camera["network"], "dhcp");
  EXPECT_EQ(camera["resolution"], "qvga");
  EXPECT_EQ(camera["quality"], "middle");
  EXPECT_EQ(camera["brightness"], "middle");
  EXPECT_EQ(camera["anti-flicker"], "50");
  EXPECT_EQ(camera["orientation"], "upside-down");
  EXPECT_EQ(camera["smtp-by"], "ip");
  EXPECT_EQ(camera["smtp-domain"], "mail.example");
  EXPECT_EQ(camera["email-copy"], "");
  EXPECT_EQ(camera["hour"], 7);
  EXPECT_EQ(camera["trigger-count"], 12);
  EXPECT_EQ(camera["raw"]["option_flags"], 0x97);
  for (const PageEntry& entry : kPageTable) {
    EXPECT_EQ(camera.contains(std::string(entry.key)), !entry.password) << entry.key;
  }
  // A value outside the group's items is no item word, and the raw byte still tells it.
  CameraRecord odd = Camera();
  odd.bytes()[28] = 5;
  EXPECT_TRUE(CameraJson(odd, 1)["network"].is_null());
  EXPECT_EQ(CameraJson(odd, 1)["raw"]["network_type"], 5);
}

TEST(DryRun, DescribesEveryFieldAndHidesPasswordCharacters) {
  PageValues page = PageValuesFromRecord(Camera());
  page.camera_description = "Hall";
  page.new_admin_password = "AB";
  const ParameterBuild built = BuildParameterDatagram(page, Camera());
  ASSERT_TRUE(built.ok());
  const std::string text = DescribeParameterDatagram(*built.datagram);
  EXPECT_THAT(text, testing::HasSubstr("camera_description   304  \"Hall\"\n"));
  EXPECT_THAT(text, testing::HasSubstr("smtp_domain           80  <keep>\n"));
  EXPECT_THAT(text, testing::HasSubstr("new_admin_password   592  <new, 2 characters>\n"));
  EXPECT_THAT(text, testing::HasSubstr("admin_password       576  <keep>\n"));
  // Offset 592: the length byte 02, then the two characters hidden.
  EXPECT_THAT(text, testing::HasSubstr("0250: 02 ** ** 00"));
  EXPECT_THAT(text, testing::Not(testing::HasSubstr("41 42")));
  EXPECT_THAT(text, testing::HasSubstr("0000: 56 4F 52 54 41 4B 20 49 4E 46 4F 20 50 41 52 41\n"));
}

// A camera's texts reach the terminal escaped, in the table, the detail lines and the dry run
// alike; its 8-bit characters show as Windows-1252 in UTF-8 (0x9B is a quotation mark there, not
// the C1 CSI), and columns still line up.
TEST(TerminalOutput, CameraTextsNeverDriveTheTerminal) {
  CameraRecord camera = Camera();
  const std::string_view hostile = "\x1b]0;x\x07\x1b[2JCaf\xE9\x9D\x9B";
  camera.bytes()[304] = static_cast<std::uint8_t>(hostile.size());
  std::copy(hostile.begin(), hostile.end(), camera.bytes().begin() + 305);
  const std::string firmware = "V1\x1b[A";
  std::copy(firmware.begin(), firmware.end(), camera.bytes().begin() + 480);
  const std::string shown = "\\x1b]0;x\\x07\\x1b[2JCaf\u00E9\\x9d\u203A";

  const std::vector<CameraRecord> cameras{camera, Camera()};
  const std::string table = CameraTableText(cameras);
  const std::string detail = CameraDetailText(camera, 1);
  PageValues page = PageValuesFromRecord(camera);
  page.smtp_domain = "mail\x1b[2J";
  const ParameterBuild built = BuildParameterDatagram(page, camera);
  ASSERT_TRUE(built.ok());
  const std::string dry_run = DescribeParameterDatagram(*built.datagram);
  for (const std::string* text : {&table, &detail, &dry_run}) {
    EXPECT_EQ(text->find('\x1b'), std::string::npos) << *text;
    EXPECT_EQ(text->find('\x07'), std::string::npos) << *text;
  }
  EXPECT_THAT(table, testing::HasSubstr(shown));
  EXPECT_THAT(table, testing::HasSubstr("V1\\x1b[A"));
  EXPECT_THAT(detail, testing::HasSubstr(" " + shown + "\n"));
  EXPECT_THAT(dry_run, testing::HasSubstr("\"mail\\x1b[2J\""));
  // The FIRMWARE column starts at the same character on both rows.
  const auto column_of = [&](std::size_t line_start, std::string_view what) {
    const std::size_t at = table.find(what, line_start);
    return std::count_if(table.begin() + static_cast<std::ptrdiff_t>(line_start),
                         table.begin() + static_cast<std::ptrdiff_t>(at),
                         [](char c) { return (c & 0xC0) != 0x80; });
  };
  const std::size_t row1 = table.find('\n') + 1;
  const std::size_t row2 = table.find('\n', row1) + 1;
  EXPECT_EQ(column_of(row1, "V1"), column_of(row2, "V1.2.3"));
}

}  // namespace
}  // namespace tessaly::cli
