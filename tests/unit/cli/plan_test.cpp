// Site plans read from CSV and JSON, and what a write should leave a camera answering.

#include "tools/cli/plan.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "protocol/codecs.h"
#include "protocol/page_model.h"
#include "protocol/page_table.h"
#include "protocol/parameter_builder.h"
#include "tools/cli/written_settings.h"

namespace tessaly::cli {
namespace {

// The two cameras every plan case names; rows must come back in this order.
constexpr const char* kOne = "02-54-53-00-00-01";
constexpr const char* kTwo = "02-54-53-00-00-02";

// The page a row's change leaves on a blank camera's pages: what the row asked for.
PageValues PageOf(const PlanRow& row) {
  PageValues page{};
  // These two fields start at -1 so that an unset one is not mistaken for a real 0.
  page.network_type = -1;
  page.image_quality = -1;
  // Only the row's own settings are written into the page, so a field still at its start value was
  // absent from the row.
  row.change->ApplyTo(page);
  return page;
}

TEST(Plan, ReadsCsvAndJsonAlike) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> unknown;
  };
  const std::string mac_one(kOne), mac_two(kTwo);
  // All three texts hold the same two cameras. The first has a description, a quality and an hour;
  // the second has only a description. Read-only keys such as number, ip-in-use, firmware and raw
  // are not reported as unknown; only notes and colour are.
  const std::vector<Case> cases{
      {"csv with a byte order mark, CR LF and quoting",
       "\xEF\xBB\xBFmac,description,quality,notes,hour\r\n" + mac_one +
           ",\"Gate, \"\"north\"\"\",low,\"two\r\nlines\",6\r\n" + mac_two + ",Yard,,,\r\n",
       {"notes"}},
      {"csv with LF, a blank line, no final line end and spaced header names",
       " mac , description,quality ,hour\n" + mac_one + ",\"Gate, \"\"north\"\"\",low,6\n\n" +
           mac_two + ",Yard,,",
       {}},
      {"json as find --json prints it: read-only keys, nulls, numbers",
       R"([{"number": 1, "mac": ")" + mac_one +
           R"(", "ip-in-use": "10.0.0.9", "firmware": "V1", "raw": {"network_type": 0},
            "description": "Gate, \"north\"", "quality": "low", "network": null, "hour": 6},
           {"mac": ")" +
           mac_two + R"(", "description": "Yard", "colour": "red"}])",
       {"colour"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Plan plan = ReadPlan(c.text);
    ASSERT_EQ(plan.rows.size(), 2u);
    EXPECT_EQ(FormatMacAddress(plan.rows[0].mac), kOne);
    EXPECT_EQ(FormatMacAddress(plan.rows[1].mac), kTwo);
    const PageValues first = PageOf(plan.rows[0]);
    EXPECT_EQ(first.camera_description, "Gate, \"north\"");
    // "low" reads as 2.
    EXPECT_EQ(first.image_quality, 2);
    // The JSON number 6 and the CSV cell 6 both become the text "6".
    EXPECT_EQ(first.hour, "6");
    // A JSON null and an absent CSV column both leave the network unset.
    EXPECT_FALSE(plan.rows[0].change->Sets(PageEntryOf(&PageValues::network_type)));
    // Empty cells and missing keys leave the setting alone.
    EXPECT_EQ(PageOf(plan.rows[1]).camera_description, "Yard");
    EXPECT_FALSE(plan.rows[1].change->Sets(PageEntryOf(&PageValues::image_quality)));
    EXPECT_FALSE(plan.rows[1].change->Sets(PageEntryOf(&PageValues::hour)));
    EXPECT_EQ(plan.unknown_keys, c.unknown);
  }
}

TEST(Plan, ToldApartByContent) {
  EXPECT_EQ(DetectPlanFormat("mac,ip\n"), PlanFormat::kCsv);
  // Leading whitespace and a byte order mark do not hide a JSON opening bracket or brace.
  EXPECT_EQ(DetectPlanFormat(" \n [{}]"), PlanFormat::kJson);
  EXPECT_EQ(DetectPlanFormat("\xEF\xBB\xBF{\"mac\": 1}"), PlanFormat::kJson);
  // One object, as show --json prints it.
  const Plan one = ReadPlan(std::string(R"({"mac": ")") + kTwo + R"(", "description": ""})");
  ASSERT_EQ(one.rows.size(), 1u);
  EXPECT_TRUE(one.rows[0].change->Sets(PageEntryOf(&PageValues::camera_description)))
      << "an empty JSON text is an empty text, not no value";
}

TEST(Plan, RefusesWhatCannotBeReadNamingWhere) {
  struct Case {
    std::string text;
    const char* problem;
  };
  const std::string one(kOne);
  // Each text must throw a PlanError whose message contains the fragment. A CSV fault is placed by
  // line and by column or cell, and a JSON fault by camera number and key.
  const std::vector<Case> cases{
      {"", "the plan is empty"},
      {"mac,description\n", "the plan names no camera"},
      {"description\nHall\n", "line 1: the header has no \"mac\" column"},
      {"mac;description\n" + one + ";x\n", "line 1: the header has no commas"},
      {"mac,,description\n", "line 1, column 2: the header cell is empty"},
      {"mac,ip,ip\n", "line 1, column \"ip\": given twice"},
      {"mac,description,new-admin-password\n" + one + ",x,\n",
       "line 1, column \"new-admin-password\": passwords are never read from a file"},
      {"mac,description\n" + one + ",\"Hall\n", "line 2: a quoted cell is not closed"},
      {"mac,description\n" + one + ",Ha\"ll\n", "line 2, cell 2: a quote inside a cell"},
      {"mac,description\n" + one + ",\"Hall\"x\n", "line 2, cell 2: text after the closing quote"},
      // Lines are counted in the file, line breaks inside quotes included.
      {"mac,description\n" + one + ",\"a\nb\"\n02-54-53,x\n",
       "line 4, column \"mac\": \"02-54-53\" is not a MAC address"},
      {"mac,description\n,x\n", "line 2: no MAC address in column \"mac\""},
      {"mac,description\n" + one + ",a\n" + one + ",b\n",
       "line 3: camera 02-54-53-00-00-01 is already in line 2"},
      {"mac,description\n" + one + ",a,b\n", "line 2: 3 cells, the header 2"},
      {"mac,network\n" + one + ",static\n",
       "line 2, column \"network\": \"static\" is not one of fixed|pppoe|dhcp"},
      {"mac,description\n" + one + "," + std::string(41, 'x') + "\n",
       "line 2, column \"description\": at most 40 characters, got 41"},
      {"[{\"mac\": \"" + one + "\"}, 7]", "camera 2: not an object of settings"},
      {"[{\"description\": \"x\"}]", "camera 1: no MAC address (key \"mac\")"},
      {"{\"mac\": \"" + one + "\", \"email-password\": null}",
       "camera 1, key \"email-password\": passwords are never read from a file"},
      {"{\"mac\": \"" + one + "\", \"quality\": true}",
       "camera 1, key \"quality\": boolean is no value for it"},
      {"[{\"mac\": \"" + one + "\",}]", "not valid JSON"},
      {"[1, 2", "not valid JSON"},
      {"[{\"hour\": 1e999}]", "not valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ReadPlan(c.text);
      // ADD_FAILURE records a failure without stopping the loop, so every case is tried; an
      // exception of another type would escape and fail the test.
      ADD_FAILURE() << "read without a problem";
    } catch (const PlanError& error) {
      EXPECT_THAT(error.what(), testing::HasSubstr(c.problem));
    }
  }
}

TEST(Plan, OneCameraToCloneLeavesOutWhatItIsAskedTo) {
  static constexpr std::array kLeftOut{&PageEntryOf(&PageValues::ip_address)};
  PlanReading reading;
  // With need_mac false, "any" passes where a MAC address would otherwise be required.
  reading.need_mac = false;
  // leave_out names page entries the reading drops; here the IP address is left out.
  reading.leave_out = kLeftOut;
  const Plan plan = ReadPlan(R"({"mac": "any", "ip": "10.0.0.5", "description": "Hall"})", reading);
  ASSERT_EQ(plan.rows.size(), 1u);
  EXPECT_FALSE(plan.rows[0].change->Sets(PageEntryOf(&PageValues::ip_address)));
  EXPECT_EQ(PageOf(plan.rows[0]).camera_description, "Hall");
  // A missing plan file throws PlanError instead of giving an empty plan.
  EXPECT_THROW(ReadPlanFile("/nonexistent/plan.csv"), PlanError);
}

// A DHCP camera, "Front door", quality high, e-mail at 7:05, some texts set.
CameraRecord Camera() {
  // The respond magic sits at the start, the MAC address begins at byte 20 and byte 28 holds the
  // network type (2 shows as dhcp below); bytes 32 to 43 hold three four-byte addresses.
  CameraRecord record(CameraRecord::Bytes{});
  auto& b = record.bytes();
  std::copy(kRespondMagic.begin(), kRespondMagic.end(), b.begin());
  b[20] = 0x02;
  b[28] = 2;
  // Writes a text as a length byte at the field's offset followed by the text's bytes.
  const auto put = [&](const FieldSpec& field, std::string_view text) {
    b[field.offset] = static_cast<std::uint8_t>(text.size());
    std::copy(text.begin(), text.end(), b.begin() + static_cast<std::ptrdiff_t>(field.offset + 1));
  };
  put(record::kCameraDescription, "Front door");
  put(record::kSmtpDomain, "mail.example");
  const std::uint8_t addresses[] = {192, 168, 1, 20, 192, 168, 1, 1, 255, 255, 255, 0};
  std::copy(std::begin(addresses), std::end(addresses), b.begin() + 32);
  b[record::kEmailHour.offset] = 7;
  b[record::kEmailMinute.offset] = 5;
  return record;
}

TEST(WrittenSettings, TheRecordAfterAWriteHoldsWhatWasSentAndKeepsTheRest) {
  const CameraRecord before = Camera();
  PageValues page = PageValuesFromRecord(before);
  page.camera_description = "Back door";
  page.network_type = 0;
  page.ip_address = "192.168.001.040";  // read as the window reads it
  page.image_quality = 2;
  // The build must succeed. Its datagram keeps the SMTP domain, which the page did not change, so
  // the record after the write still reads mail.example.
  const ParameterBuild build = BuildParameterDatagram(page, before);
  ASSERT_TRUE(build.ok()) << InvalidInputMessage(*build.refused);
  ASSERT_TRUE(build.datagram->Keeps(parameter::kSmtpDomain));
  // The record after the write is the record before with what the datagram sent laid over it; the
  // MAC address is not among the values sent and stays the same.
  const CameraRecord after = RecordAfterWrite(before, *build.datagram);
  EXPECT_EQ(after.Text(record::kSmtpDomain), "mail.example");
  EXPECT_EQ(after.mac_address(), before.mac_address());

  std::vector<std::string> changed;
  for (const SettingDifference& d : DifferingSettings(before, after)) {
    changed.push_back(std::string(d.entry->key) + ": " + d.from + " -> " + d.to);
  }
  EXPECT_THAT(changed,
              testing::ElementsAre("description: Front door -> Back door", "quality: high -> low",
                                   "network: dhcp -> fixed", "ip: 192.168.1.20 -> 192.168.1.40"));
  // A record compared with itself yields no differences.
  EXPECT_TRUE(DifferingSettings(after, after).empty());
}

}  // namespace
}  // namespace tessaly::cli
