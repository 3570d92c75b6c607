/*
 * Tests how a camera's search answer becomes the values on the settings pages
 * (PageValuesFromRecord), how those values become the parameter datagram Save sends
 * (BuildParameterDatagram), and the page table that ties each value to a control, a key and a
 * datagram field. Camera() writes a record by hand, CameraPage() is the page expected from it, and
 * UntouchedDatagram() is the datagram expected when nothing was edited; the edge and build cases
 * each state only how they differ from these three. In that datagram a length byte of 255 keeps
 * the camera's own text or password. A build stops at the first field whose check fails and names
 * it in refused. ReadDecimal, the enable rules, the user messages and the table's coverage of
 * PageValues are checked alongside.
 */
#include "protocol/page_model.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "protocol/page_table.h"
#include "protocol/parameter_builder.h"

namespace tessaly {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the values into bytes starting at offset; offset plus the number of values must not
// exceed N.
template <std::size_t N>
void Put(std::array<std::uint8_t, N>& bytes, std::size_t offset, const Bytes& values) {
  std::copy(values.begin(), values.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

// Writes a counted text: one length byte, then the characters. The text must be shorter than 256
// characters and fit after offset.
template <std::size_t N>
void PutText(std::array<std::uint8_t, N>& bytes, std::size_t offset, std::string_view text) {
  bytes[offset] = static_cast<std::uint8_t>(text.size());
  std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset + 1));
}

// A camera as it answered a search; offsets written out by hand rather than from the field table.
CameraRecord Camera() {
  CameraRecord::Bytes b{};
  const std::string_view magic = "VORTAK INFO RESPOND";
  std::copy(magic.begin(), magic.end(), b.begin());
  // Byte 19 and the reserved fills at 31, 498 to 511 and 523 onward carry odd values; none of them
  // may show up in CameraPage().
  b[19] = 0x77;
  Put(b, 20, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E});
  b[28] = 2;     // DHCP
  b[29] = 0x5B;  // QVGA, Middle; 50 Hz; brightness Middle; upside-down
  b[30] = 0x97;  // SMTP by address, time e-mail on, reserved bit 2, authentication, user password
  b[31] = 0xEE;  // reserved
  Put(b, 32, {192, 168, 1, 20});
  Put(b, 36, {192, 168, 1, 1});
  Put(b, 40, {255, 255, 255, 0});
  Put(b, 44, {192, 168, 1, 2});
  PutText(b, 48, "adsl");
  PutText(b, 80, "mail.example");
  PutText(b, 112, "cam@example");
  PutText(b, 160, "me@example");
  PutText(b, 208, "");
  PutText(b, 256, "account");
  PutText(b, 304, "Front door");
  PutText(b, 352, "duser");
  PutText(b, 384, "cam.example");
  const std::string_view firmware = "V1.2.3";
  // The firmware has no length byte and runs from 480 up to the reserved bytes at 498, so it holds
  // at most 18 characters.
  std::copy(firmware.begin(), firmware.end(), b.begin() + 480);
  std::fill(b.begin() + 498, b.begin() + 512, std::uint8_t{0xDD});  // reserved
  // The SMTP server address, which the page shows as smtp_ip_address and the datagram carries at
  // 640.
  Put(b, 512, {10, 0, 0, 25});
  // Hour, minute and trigger count, one byte each at 516 to 518; in the datagram they sit at 644
  // to 646.
  b[516] = 7;
  b[517] = 5;
  b[518] = 12;
  Put(b, 519, {192, 168, 1, 21});
  std::fill(b.begin() + 523, b.end(), std::uint8_t{0xCC});  // reserved
  return CameraRecord(b);
}

// Choices are item indices in each group's order: network_type 2 is dhcp, anti_flicker 1 is 50 and
// smtp_server_type 1 is ip. Numbers are decimal texts, and the passwords keep their empty
// defaults.
PageValues CameraPage() {
  PageValues page;
  page.mac_address = "00-1A-2B-3C-4D-5E";
  page.used_ip_address = "192.168.1.21";
  page.firmware_version = "V1.2.3";
  page.camera_description = "Front door";
  page.motion_image = 0;
  page.anti_flicker = 1;
  page.image_resolution = 1;
  page.image_quality = 1;
  page.image_brightness = 1;
  page.upside_down = 1;
  page.network_type = 2;
  page.adsl_user_name = "adsl";
  page.ip_address = "192.168.1.20";
  page.subnet_mask = "255.255.255.0";
  page.gateway = "192.168.1.1";
  page.dns_server = "192.168.1.2";
  page.ddns_user_name = "duser";
  page.ddns_domain_name = "cam.example";
  page.smtp_server_type = 1;
  page.smtp_domain = "mail.example";
  page.smtp_ip_address = "10.0.0.25";
  page.email_sender = "cam@example";
  page.email_receiver = "me@example";
  page.email_copy = "";
  page.email_account = "account";
  page.time_email = 1;
  page.hour = "7";
  page.minute = "5";
  page.trigger_count = "12";
  page.email_authentication = 1;
  page.user_password_option = 1;
  return page;
}

// What Save sends for Camera() when nothing on the pages was touched.
ParameterDatagram::Bytes UntouchedDatagram() {
  ParameterDatagram::Bytes b{};
  // The magic here is 22 characters including its trailing space, so the MAC starts at 22, not at
  // 20 as in the record.
  const std::string_view magic = "VORTAK INFO PARAMETER ";
  std::copy(magic.begin(), magic.end(), b.begin());
  Put(b, 22, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E});
  b[28] = 2;
  b[29] = 0x5B;
  b[30] = 0x93;  // reserved bit 2 not carried over
  Put(b, 32, {192, 168, 1, 20});
  Put(b, 36, {192, 168, 1, 1});
  Put(b, 40, {255, 255, 255, 0});
  Put(b, 44, {192, 168, 1, 2});
  // Sixteen length bytes at 255: nine texts and seven passwords. The same count is checked against
  // the page table's limits at the end of the file.
  for (std::size_t length_byte : {48, 80, 112, 160, 208, 256, 304, 352, 384,  // texts kept
                                  480, 512, 544, 576, 592, 608, 624}) {       // passwords kept
    b[length_byte] = 255;
  }
  // The SMTP address is written from the page's text rather than kept; the cases below show what
  // an empty or unreadable one sends.
  Put(b, 640, {10, 0, 0, 25});
  // Time e-mail hour and minute, then the trigger count, as read back from the page's decimal
  // texts.
  b[644] = 7;
  b[645] = 5;
  b[646] = 12;
  return b;
}

TEST(PageValuesFromRecord, FillsEveryControlFromTheRecord) {
  EXPECT_EQ(PageValuesFromRecord(Camera()), CameraPage());
}

TEST(PageValuesFromRecord, EdgeRecords) {
  struct Case {
    std::string name;
    std::function<void(CameraRecord::Bytes&)> edit;
    std::function<void(PageValues&)> expect;  // applied to CameraPage()
  };
  const std::vector<Case> cases = {
      {"description length 255 reads empty", [](auto& b) { b[304] = 255; },
       [](auto& p) { p.camera_description = ""; }},
      {"nibble 6 is QVGA Low", [](auto& b) { b[29] = 0x6B; }, [](auto& p) { p.image_quality = 2; }},
      {"nibble 3 is VGA High", [](auto& b) { b[29] = 0x3B; },
       [](auto& p) { p.image_resolution = 0, p.image_quality = 0; }},
      {"nibble 15 is VGA High", [](auto& b) { b[29] = 0xFB; },
       [](auto& p) { p.image_resolution = 0, p.image_quality = 0; }},
      {"network type 5 selects nothing", [](auto& b) { b[28] = 5; },
       [](auto& p) { p.network_type = -1; }},
      {"network type 3 selects nothing", [](auto& b) { b[28] = 3; },
       [](auto& p) { p.network_type = -1; }},
      {"network type 255 selects nothing", [](auto& b) { b[28] = 255; },
       [](auto& p) { p.network_type = -1; }},
      {"brightness 3 selects nothing", [](auto& b) { b[29] = 0x5F; },
       [](auto& p) { p.image_brightness = -1; }},
      {"numbers without leading zeros", [](auto& b) { b[516] = 0, b[517] = 59, b[518] = 200; },
       [](auto& p) { p.hour = "0", p.minute = "59", p.trigger_count = "200"; }},
      {"byte numbers are unsigned", [](auto& b) { b[518] = 255; },
       [](auto& p) { p.trigger_count = "255"; }},
      {"firmware of 18 characters", [](auto& b) { std::fill_n(b.begin() + 480, 18, 'F'); },
       [](auto& p) { p.firmware_version = std::string(18, 'F'); }},
      {"time e-mail off", [](auto& b) { b[30] = 0x95; }, [](auto& p) { p.time_email = 0; }},
      {"all option bits clear", [](auto& b) { b[30] = 0x00; },
       [](auto& p) {
         // Clearing byte 30 turns off SMTP by address, time e-mail, authentication and the user
         // password at once.
         p.smtp_server_type = 0, p.time_email = 0, p.email_authentication = 0;
         p.user_password_option = 0;
       }},
      {"length past the slot is cut to it",
       [](auto& b) {
         // A length of 200 in the 32-byte slot from 48 to 79 reads only the 31 characters that fit
         // after the length byte.
         b[48] = 200;
         std::fill_n(b.begin() + 49, 31, 'x');
       },
       [](auto& p) { p.adsl_user_name = std::string(31, 'x'); }},
  };
  // Each case edits a fresh copy of Camera()'s bytes, and the same edit applied to CameraPage()
  // must be what comes out.
  for (const Case& c : cases) {
    CameraRecord::Bytes bytes = Camera().bytes();
    c.edit(bytes);
    PageValues expected = CameraPage();
    c.expect(expected);
    EXPECT_EQ(PageValuesFromRecord(CameraRecord(bytes)), expected) << c.name;
  }
}

TEST(PageValuesFromRecord, PasswordsAreAlwaysEmpty) {
  const PageValues page = PageValuesFromRecord(Camera());
  // The record's password slots are never read into the page; an empty password is what the build
  // turns into the keep marker.
  for (const auto* password :
       {&page.adsl_password, &page.ddns_password, &page.email_password, &page.admin_password,
        &page.new_admin_password, &page.user_password, &page.new_user_password}) {
    EXPECT_EQ(*password, "");
  }
}

// -1 means no item of the group is selected; both rules give it the same answer as item 0.
TEST(EnableRules, NothingSelectedTakesTheNegativeSide) {
  EXPECT_FALSE(HourMinuteEnabled(-1));
  EXPECT_FALSE(HourMinuteEnabled(0));
  EXPECT_TRUE(HourMinuteEnabled(1));
  EXPECT_EQ(SmtpServerEditsEnabled(-1), (SmtpEditsEnabled{true, false}));
  EXPECT_EQ(SmtpServerEditsEnabled(0), (SmtpEditsEnabled{true, false}));
  EXPECT_EQ(SmtpServerEditsEnabled(1), (SmtpEditsEnabled{false, true}));
}

// Leading whitespace and one sign are skipped, then digits are read up to the first non-digit; no
// digit gives 0 and a value outside int32 gives nullopt. For example "1 2" stops at the space and
// gives 1, while "- 5" has no digit right after its sign and gives 0.
TEST(ReadDecimal, ReadsLikeTheNumberEditsAlwaysHave) {
  struct Case {
    std::string text;
    std::optional<std::int32_t> value;
  };
  const std::vector<Case> cases = {
      {"", 0},
      {" 7", 7},
      {"7h", 7},
      {"-1", -1},
      {"x5", 0},
      {"+12", 12},
      {"\t\n\v\f\r 42", 42},
      {"- 5", 0},
      {"--5", 0},
      {"0023", 23},
      {"1 2", 1},
      {"000000000000000000009", 9},
      {"2147483647", std::numeric_limits<std::int32_t>::max()},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
      // Too long for 32 bits: refused rather than wrapped (4294967297 would wrap to 1).
      {"2147483648", std::nullopt},
      {"4294967297", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadDecimal(c.text), c.value) << '"' << c.text << '"';
}

TEST(BuildParameterDatagram, UntouchedPagesKeepEveryTextAndPassword) {
  const ParameterBuild build = BuildParameterDatagram(PageValuesFromRecord(Camera()), Camera());
  ASSERT_TRUE(build.ok());
  EXPECT_FALSE(build.refused.has_value());
  EXPECT_EQ(build.datagram->bytes(), UntouchedDatagram()) << *build.datagram;
}

// refused names the field the build must stop on; otherwise changes lists the byte runs that
// differ from UntouchedDatagram().
struct BuildCase {
  std::string name;
  std::function<void(PageValues&)> edit;
  std::optional<CheckedField> refused;
  // Changes to UntouchedDatagram(): offset and bytes.
  std::vector<std::pair<std::size_t, Bytes>> changes = {};
};

// A counted text padded with zeros to the slot width, as the builder writes an edited text; the
// text must fit in slot_width - 1.
Bytes Text(std::string_view text, std::size_t slot_width) {
  Bytes slot(slot_width, 0);
  slot[0] = static_cast<std::uint8_t>(text.size());
  std::copy(text.begin(), text.end(), slot.begin() + 1);
  return slot;
}

void PrintTo(const BuildCase& c, std::ostream* out) {
  *out << c.name;
}

class BuildTest : public testing::TestWithParam<BuildCase> {};

TEST_P(BuildTest, SendsThePageOrRefusesTheFirstBadField) {
  const BuildCase& c = GetParam();
  PageValues page = PageValuesFromRecord(Camera());
  c.edit(page);

  const ParameterBuild build = BuildParameterDatagram(page, Camera());

  // A refused build is only checked for the field it names, compared by word, and no datagram
  // bytes are compared.
  if (c.refused) {
    EXPECT_FALSE(build.ok());
    ASSERT_TRUE(build.refused.has_value());
    EXPECT_EQ(FieldWord(*build.refused), FieldWord(*c.refused));
    return;
  }
  // On an unexpected refusal the message names the field that was refused.
  ASSERT_TRUE(build.ok()) << FieldWord(*build.refused);
  ParameterDatagram::Bytes expected = UntouchedDatagram();
  for (const auto& [offset, bytes] : c.changes) Put(expected, offset, bytes);
  EXPECT_EQ(build.datagram->bytes(), expected) << *build.datagram;
}

using F = CheckedField;

// Worked cases: a text over its limit is cut (50 's' become the 40 that fit the 48-byte slot at
// 112); no network type sends 255, and no brightness turns byte 29 from 0x5B into 0x5F; each
// address number wraps modulo 256 (300 becomes 44); an address may be at most 259 characters long;
// 00:00 (empty) and 00:02 are refused as kEmailTime even with Time E-mail off, while 00:03 and
// 23:59 pass; the hour must be 0 to 23, the minute 0 to 59 and the trigger count 0 to 99; and
// checks run in the order addresses, SMTP, time, trigger.
INSTANTIATE_TEST_SUITE_P(
    Pages, BuildTest,
    testing::Values(
        // Texts and passwords.
        BuildCase{"ClearedTextSentEmpty",
                  [](auto& p) { p.adsl_user_name = ""; },
                  {},
                  {{48, Text("", 32)}}},
        BuildCase{"CaseChangeSent",
                  [](auto& p) { p.camera_description = "front door"; },
                  {},
                  {{304, Text("front door", 48)}}},
        BuildCase{"TextCutAtItsLimit",
                  [](auto& p) { p.email_sender = std::string(50, 's'); },
                  {},
                  {{112, Text(std::string(40, 's'), 48)}}},
        BuildCase{"LongestDomainName",
                  [](auto& p) { p.ddns_domain_name = std::string(90, 'd'); },
                  {},
                  {{384, Text(std::string(81, 'd'), 96)}}},
        BuildCase{"PasswordSent",
                  [](auto& p) { p.admin_password = "secret"; },
                  {},
                  {{576, Text("secret", 16)}}},
        BuildCase{"PasswordCutAtItsLimit",
                  [](auto& p) { p.new_user_password = "0123456789abc"; },
                  {},
                  {{624, Text("0123456789", 16)}}},
        BuildCase{"DdnsPasswordOf21",
                  [](auto& p) { p.ddns_password = std::string(25, 'p'); },
                  {},
                  {{512, Text(std::string(21, 'p'), 32)}}},
        // Choices.
        BuildCase{"NoNetworkTypeSends255", [](auto& p) { p.network_type = -1; }, {}, {{28, {255}}}},
        BuildCase{
            "NoBrightnessSends3", [](auto& p) { p.image_brightness = -1; }, {}, {{29, {0x5F}}}},
        BuildCase{"VgaLow",
                  [](auto& p) { p.image_resolution = 0, p.image_quality = 2; },
                  {},
                  {{29, {0x2B}}}},
        BuildCase{"AllOptionsOff",
                  [](auto& p) {
                    // With all five option values at 0, byte 30 is 0x00, so no bit of that byte
                    // comes over from the record.
                    p.smtp_server_type = p.time_email = p.email_authentication = 0;
                    p.motion_image = p.user_password_option = 0;
                  },
                  {},
                  {{30, {0x00}}}},
        BuildCase{"MotionImageOnSmtpByDomain",
                  [](auto& p) { p.motion_image = 1, p.smtp_server_type = 0; },
                  {},
                  {{30, {0xD2}}}},
        // Network addresses.
        BuildCase{"AddressBytesWrap",
                  [](auto& p) { p.ip_address = "192.168.1.300"; },
                  {},
                  {{32, {192, 168, 1, 44}}}},
        BuildCase{"AddressWithTrailingText",
                  [](auto& p) { p.dns_server = " 1.2.3.4 x"; },
                  {},
                  {{44, {1, 2, 3, 4}}}},
        BuildCase{"ThreeNumbersRefused", [](auto& p) { p.ip_address = "10.0.0"; }, F::kIpAddress},
        BuildCase{"EmptyMaskRefused", [](auto& p) { p.subnet_mask = ""; }, F::kSubnetMask},
        BuildCase{"GatewayRefused", [](auto& p) { p.gateway = "gw"; }, F::kGateway},
        BuildCase{"DnsRefused", [](auto& p) { p.dns_server = "1.2.3"; }, F::kDnsServer},
        BuildCase{"AddressOf259Characters",
                  [](auto& p) { p.gateway = "10.1.2.3" + std::string(251, ' '); },
                  {},
                  {{36, {10, 1, 2, 3}}}},
        BuildCase{"AddressLongerThan259Refused",
                  [](auto& p) { p.gateway = "10.1.2.3" + std::string(252, ' '); }, F::kGateway},
        // SMTP server address, whatever the server type.
        BuildCase{"EmptySmtpAddressSendsZeros",
                  [](auto& p) { p.smtp_ip_address = ""; },
                  {},
                  {{640, {0, 0, 0, 0}}}},
        BuildCase{"SmtpAddressWithoutNumberSendsZeros",
                  [](auto& p) { p.smtp_ip_address = "smtp"; },
                  {},
                  {{640, {0, 0, 0, 0}}}},
        BuildCase{"SmtpThreeNumbersRefusedEvenByDomain",
                  [](auto& p) { p.smtp_ip_address = "10.0.0", p.smtp_server_type = 0; },
                  F::kSmtpIpAddress},
        BuildCase{"SmtpOneNumberRefused", [](auto& p) { p.smtp_ip_address = "10"; },
                  F::kSmtpIpAddress},
        BuildCase{"SmtpAddressPastTheLimitRefusedNotZeroed",
                  [](auto& p) { p.smtp_ip_address = std::string(300, ' ') + "10.0.0.9"; },
                  F::kSmtpIpAddress},
        // E-mail time, read whatever Time E-mail shows.
        BuildCase{"Minute2AfterMidnightRefused", [](auto& p) { p.hour = "0", p.minute = "2"; },
                  F::kEmailTime},
        BuildCase{"Minute3AfterMidnight",
                  [](auto& p) { p.hour = "0", p.minute = "3"; },
                  {},
                  {{644, {0, 3}}}},
        BuildCase{"OneMinuteToMidnight",
                  [](auto& p) { p.hour = "23", p.minute = "59"; },
                  {},
                  {{644, {23, 59}}}},
        BuildCase{"EmptyTimeRefusedWithTimeEmailOff",
                  [](auto& p) { p.hour = "", p.minute = "", p.time_email = 0; }, F::kEmailTime},
        BuildCase{"Hour24Refused", [](auto& p) { p.hour = "24"; }, F::kEmailHour},
        BuildCase{"NegativeHourRefused", [](auto& p) { p.hour = "-1"; }, F::kEmailHour},
        BuildCase{"Minute60Refused", [](auto& p) { p.minute = "60"; }, F::kEmailMinute},
        BuildCase{"HourBeforeMinute", [](auto& p) { p.hour = "24", p.minute = "60"; },
                  F::kEmailHour},
        BuildCase{"HourThatWouldWrapTo1Refused", [](auto& p) { p.hour = "4294967297"; },
                  F::kEmailHour},
        BuildCase{"MinuteThatWouldWrapRefused", [](auto& p) { p.minute = "4294967301"; },
                  F::kEmailMinute},
        BuildCase{"DecimalReadingIgnoresTheRest",
                  [](auto& p) { p.hour = " 9h", p.minute = "+30m"; },
                  {},
                  {{644, {9, 30}}}},
        // Trigger count.
        BuildCase{"Trigger100Refused", [](auto& p) { p.trigger_count = "100"; },
                  F::kEmailTriggerCount},
        BuildCase{"Trigger99", [](auto& p) { p.trigger_count = "99"; }, {}, {{646, {99}}}},
        BuildCase{"EmptyTriggerSendsZero", [](auto& p) { p.trigger_count = ""; }, {}, {{646, {0}}}},
        BuildCase{"NegativeTriggerRefused", [](auto& p) { p.trigger_count = "-1"; },
                  F::kEmailTriggerCount},
        BuildCase{"TriggerThatWouldWrapTo1Refused", [](auto& p) { p.trigger_count = "4294967297"; },
                  F::kEmailTriggerCount},
        // Only the first failing check counts.
        BuildCase{"BadMaskAndBadHourReportsOnlyTheMask",
                  [](auto& p) { p.subnet_mask = "mask", p.hour = "99"; }, F::kSubnetMask},
        BuildCase{"BadSmtpBeforeBadTime",
                  [](auto& p) { p.smtp_ip_address = "1.2", p.hour = "", p.minute = ""; },
                  F::kSmtpIpAddress},
        BuildCase{"BadTimeBeforeBadTrigger",
                  [](auto& p) { p.minute = "99", p.trigger_count = "500"; }, F::kEmailMinute}),
    [](const testing::TestParamInfo<BuildCase>& param) { return param.param.name; });

TEST(BuildParameterDatagram, KeepMarkerJudgedByTheRecordsCharactersNotItsLengthByte) {
  CameraRecord::Bytes bytes = Camera().bytes();
  bytes[304] = 30;  // claims more than the ten characters that are there
  bytes[48] = 2;    // claims fewer than the four characters that are there
  const CameraRecord camera(bytes);

  const ParameterBuild build = BuildParameterDatagram(PageValuesFromRecord(camera), camera);

  ASSERT_TRUE(build.ok());
  const auto& sent = build.datagram->bytes();
  // "Front door" matches the characters up to the first zero byte: kept.
  EXPECT_EQ(sent[304], 255);
  // The page shows "ad", which is not what the record holds ("adsl"): sent as shown.
  EXPECT_EQ(Bytes(sent.begin() + 48, sent.begin() + 51), (Bytes{2, 'a', 'd'}));
}

// The MAC comes from the target record and not from the page, and the keep decision compares the
// page with that record: its description is "Back door", so "Front door" is sent, while the ADSL
// name matches and stays at 255.
TEST(BuildParameterDatagram, AddressesAndComparesAgainstTheTargetRecord) {
  CameraRecord::Bytes other = Camera().bytes();
  Put(other, 20, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x99});
  PutText(other, 304, "Back door");

  const ParameterBuild build =
      BuildParameterDatagram(PageValuesFromRecord(Camera()), CameraRecord(other));

  ASSERT_TRUE(build.ok());
  const auto& sent = build.datagram->bytes();
  EXPECT_EQ(Bytes(sent.begin() + 22, sent.begin() + 28),
            (Bytes{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x99}));
  // Only the length byte and the ten characters are compared here, 11 bytes from 304.
  EXPECT_EQ(Bytes(sent.begin() + 304, sent.begin() + 315), Text("Front door", 11));
  EXPECT_EQ(sent[48], 255);
}

TEST(BuildParameterDatagram, RecordValueWithoutAnItemIsNotCarriedToAnotherCamera) {
  // The first camera has an unknown network type; its page shows no choice, which goes out as 255
  // rather than a value left over from another camera.
  CameraRecord::Bytes bytes = Camera().bytes();
  bytes[28] = 7;
  const CameraRecord camera(bytes);
  const ParameterBuild build = BuildParameterDatagram(PageValuesFromRecord(camera), camera);
  ASSERT_TRUE(build.ok());
  EXPECT_EQ(build.datagram->bytes()[28], 255);
}

TEST(UserMessages, FieldWordsAndRefusalText) {
  const std::vector<std::pair<CheckedField, std::string_view>> words = {
      {F::kIpAddress, "IP Address"},
      {F::kSubnetMask, "Subnet Mask"},
      {F::kGateway, "Gateway"},
      {F::kDnsServer, "DNS Server"},
      {F::kSmtpIpAddress, "SMTP IP Address"},
      {F::kEmailHour, "Time e-mail: Hour"},
      {F::kEmailMinute, "Time e-mail: Minute"},
      {F::kEmailTime, "Time e-mail: 23:59 ~ 00:03"},
      {F::kEmailTriggerCount, "E-mail Trigger Count"},
  };
  for (const auto& [field, word] : words) EXPECT_EQ(FieldWord(field), word);
  EXPECT_EQ(InvalidInputMessage(F::kSubnetMask),
            "Invalid input in Subnet Mask field.\n\nPlease check again.\n");
  EXPECT_EQ(InvalidInputMessage(F::kEmailTime),
            "Invalid input in Time e-mail: 23:59 ~ 00:03 field.\n\nPlease check again.\n");
}

// Every member of PageValues, by structured binding: a member added to the struct stops this
// from compiling until the table has been looked at.
template <typename Visit>
void ForEachMember(PageValues& v, Visit visit) {
  // Binding exactly 38 names compiles only while PageValues has 38 members; std::tie then passes
  // references, so visit sees the real members in declaration order.
  auto& [m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20,
         m21, m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32, m33, m34, m35, m36, m37, m38] =
      v;
  std::apply([&visit](auto&... member) { (visit(member), ...); },
             std::tie(m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17,
                      m18, m19, m20, m21, m22, m23, m24, m25, m26, m27, m28, m29, m30, m31, m32,
                      m33, m34, m35, m36, m37, m38));
}

TEST(PageTable, HoldsEveryPageValueOnceWithOneControlAndOneKey) {
  PageValues page;
  std::set<std::string_view> keys;
  std::set<std::string_view> controls;
  for (const PageEntry& entry : kPageTable) {
    SCOPED_TRACE(std::string(entry.key));
    EXPECT_TRUE(keys.insert(entry.key).second) << "key twice";
    EXPECT_TRUE(controls.insert(entry.control).second) << "control twice";
    // Lower-case words joined by single hyphens (spelled out: GoogleTest's regex on Windows is
    // too simple for the pattern).
    const bool word_chars = std::all_of(entry.key.begin(), entry.key.end(), [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
    EXPECT_TRUE(word_chars && !entry.key.empty() && entry.key.front() != '-' &&
                entry.key.back() != '-' && entry.key.find("--") == std::string_view::npos)
        << "key spelling";
    // Each entry is exactly one of text or choice: text points to a string member of PageValues
    // and index to an int member.
    ASSERT_NE(entry.is_text(), entry.is_choice());
    ASSERT_NE(entry.field, nullptr);
    EXPECT_EQ(FindPageEntry(entry.key), &entry);
    // A member reached twice keeps the first mark, and another stays unmarked.
    if (entry.is_text()) {
      EXPECT_EQ(page.*entry.text, "") << "member twice";
      page.*entry.text = entry.control;
      EXPECT_EQ(entry.control.substr(0, 3), "txt");
    } else {
      EXPECT_EQ(page.*entry.index, -1) << "member twice";
      page.*entry.index = 0;
      EXPECT_EQ(entry.control.substr(0, 3), "opt");
    }
  }
  // Each int member should have gone from -1 to 0 and each string from empty to a control name, so
  // a member with no entry still shows its default. The member count must equal the table size.
  int members = 0;
  ForEachMember(page, [&members](const auto& member) {
    ++members;
    if constexpr (std::is_same_v<std::decay_t<decltype(member)>, int>) {
      EXPECT_EQ(member, 0) << "a radio group without an entry";
    } else {
      EXPECT_NE(member, "") << "an edit without an entry";
    }
  });
  EXPECT_EQ(members, static_cast<int>(kPageTable.size()));
  // The IP address edit is txtIpAddress2, which is a different control from the used address shown
  // as txtUsedIPAddress.
  EXPECT_EQ(page.ip_address, "txtIpAddress2");
  EXPECT_EQ(page.used_ip_address, "txtUsedIPAddress");
  EXPECT_EQ(FindPageEntry("no-such-key"), nullptr);
}

TEST(PageTable, RadioGroupsHaveTheirItemWordsInTheGroupsOrder) {
  const std::vector<std::pair<std::string_view, std::vector<std::string_view>>> groups = {
      {"network", {"fixed", "pppoe", "dhcp"}}, {"resolution", {"vga", "qvga"}},
      {"quality", {"high", "middle", "low"}},  {"brightness", {"high", "middle", "low"}},
      {"anti-flicker", {"60", "50"}},          {"orientation", {"normal", "upside-down"}},
      {"motion-image", {"off", "on"}},         {"smtp-by", {"domain", "ip"}},
      {"time-email", {"off", "on"}},           {"email-auth", {"off", "on"}},
      {"user-password", {"off", "on"}},
  };
  // There are exactly as many choice entries as the eleven groups listed, so no radio group is
  // missing from this list.
  std::size_t choices = 0;
  for (const PageEntry& entry : kPageTable) choices += entry.is_choice() ? 1 : 0;
  EXPECT_EQ(choices, groups.size());
  for (const auto& [key, words] : groups) {
    SCOPED_TRACE(std::string(key));
    const PageEntry* entry = FindPageEntry(key);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->is_choice());
    // Only the first item_count items count; PageItemIndex gives a word's position in that order,
    // or -1 for a word that is not there.
    EXPECT_EQ(std::vector<std::string_view>(
                  entry->items.begin(),
                  entry->items.begin() + static_cast<std::ptrdiff_t>(entry->item_count)),
              words);
    for (std::size_t i = 0; i < words.size(); ++i) {
      EXPECT_EQ(PageItemIndex(*entry, words[i]), static_cast<int>(i));
    }
    EXPECT_EQ(PageItemIndex(*entry, "maybe"), -1);
  }
}

TEST(PageTable, LimitsPasswordsAndShownValuesFollowTheDatagram) {
  // The edits with a limit are exactly the texts and passwords Save writes as counted texts,
  // each limited to its field's capacity.
  std::map<std::string_view, std::size_t> limited;
  std::set<std::string_view> passwords;
  std::set<std::string_view> shown_only;
  for (const PageEntry& entry : kPageTable) {
    // Entries with a max_length() above 0 are collected by their datagram field's name, and they
    // must be exactly the fields of kEditableTexts and kPasswords, with the same lengths.
    if (entry.max_length() > 0) limited[entry.field->name] = entry.max_length();
    if (entry.password) passwords.insert(entry.field->name);
    if (!entry.editable) shown_only.insert(entry.key);
    if (entry.password || !entry.editable) {
      EXPECT_TRUE(entry.is_text()) << entry.key;
    }
  }
  std::map<std::string_view, std::size_t> counted;
  for (const FieldSpec& field : parameter::kEditableTexts) counted[field.name] = field.max_length;
  for (const FieldSpec& field : parameter::kPasswords) counted[field.name] = field.max_length;
  EXPECT_EQ(limited, counted);
  // 16 matches the nine texts and seven passwords that UntouchedDatagram() marks with 255.
  EXPECT_EQ(limited.size(), 16u);
  EXPECT_EQ(limited["ddns_domain_name"], 81u);
  EXPECT_EQ(limited["ddns_password"], 21u);

  std::set<std::string_view> password_fields;
  for (const FieldSpec& field : parameter::kPasswords) password_fields.insert(field.name);
  EXPECT_EQ(passwords, password_fields);
  // The only entries that cannot be edited are mac, ip-in-use and firmware, and like the passwords
  // they must be texts.
  EXPECT_EQ(shown_only, (std::set<std::string_view>{"mac", "ip-in-use", "firmware"}));
}

}  // namespace
}  // namespace tessaly
