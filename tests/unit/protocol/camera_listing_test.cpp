// The list of cameras as the clipboard's tab-separated text, CSV and JSON: parsed back, the
// cells are the cameras' values in the same columns for every form.

#include "protocol/camera_listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace tessaly {
namespace {

CameraRecord Camera(std::uint8_t last_mac, std::array<std::uint8_t, 4> ip, std::string_view name,
                    std::string_view firmware, std::uint8_t network_type) {
  CameraRecord::Bytes b{};
  const std::uint8_t mac[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, last_mac};
  std::memcpy(&b[record::kMacAddress.offset], mac, 6);
  std::copy(ip.begin(), ip.end(), &b[record::kUsedIpAddress.offset]);
  b[record::kCameraDescription.offset] = static_cast<std::uint8_t>(name.size());
  std::memcpy(&b[record::kCameraDescription.offset + 1], name.data(), name.size());
  std::memcpy(&b[record::kFirmwareVersion.offset], firmware.data(), firmware.size());
  b[record::kNetworkType.offset] = network_type;
  return CameraRecord(b);
}

std::vector<std::vector<std::string>> Split(const std::string& text, char separator,
                                            const std::string& line_end) {
  std::vector<std::vector<std::string>> rows;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find(line_end, at);
    const std::string line = text.substr(at, end - at);
    at = end == std::string::npos ? text.size() : end + line_end.size();
    std::vector<std::string> cells;
    std::stringstream in(line);
    for (std::string cell; std::getline(in, cell, separator);) cells.push_back(cell);
    rows.push_back(cells);
  }
  return rows;
}

// A small RFC 4180 reader: quoted cells may hold commas, quotes and line breaks.
std::vector<std::vector<std::string>> ReadCsv(const std::string& text) {
  std::vector<std::vector<std::string>> rows(1);
  std::string cell;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        cell.push_back('"');
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        cell.push_back(c);
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      rows.back().push_back(std::exchange(cell, {}));
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      rows.back().push_back(std::exchange(cell, {}));
      rows.emplace_back();
      ++i;
    } else {
      cell.push_back(c);
    }
  }
  if (rows.back().empty()) rows.pop_back();
  return rows;
}

class CameraListingTest : public testing::Test {
 protected:
  std::vector<CameraRecord> cameras{
      Camera(0x5E, {192, 168, 1, 64}, "Front door", "1.5.0", 2),
      // Every character a tab, CSV or a spreadsheet treats specially, and a byte above 127.
      Camera(0x5F, {10, 0, 0, 7}, "Yard, \"east\"\tgate\r\n=1+1 Caf\xE9", "2.0.1", 7)};
};

TEST_F(CameraListingTest, TabTextHasAHeadingAndOneLinePerCameraInTheSameColumns) {
  const auto rows = Split(CameraListTabText(cameras), '\t', "\n");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0],
            (std::vector<std::string>{"#", "MAC", "IN USE", "DESCRIPTION", "FIRMWARE", "NETWORK"}));
  EXPECT_EQ(rows[1], (std::vector<std::string>{"1", "00-1A-2B-3C-4D-5E", "192.168.1.64",
                                               "Front door", "1.5.0", "dhcp"}));
  // Tabs and line breaks of a description become spaces; the 8-bit character stays one byte;
  // a network type that is none of the items shows as "-".
  EXPECT_EQ(rows[2], (std::vector<std::string>{"2", "00-1A-2B-3C-4D-5F", "10.0.0.7",
                                               "Yard, \"east\" gate  =1+1 Caf\xE9", "2.0.1", "-"}));
}

TEST_F(CameraListingTest, CsvReadsBackToTheSameCellsInUtf8) {
  const std::string csv = CameraListCsv(cameras);
  const auto rows = ReadCsv(csv);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][3], "DESCRIPTION");
  EXPECT_EQ(rows[1], (std::vector<std::string>{"1", "00-1A-2B-3C-4D-5E", "192.168.1.64",
                                               "Front door", "1.5.0", "dhcp"}));
  EXPECT_EQ(rows[2][3], "Yard, \"east\"\tgate\r\n=1+1 Caf\xC3\xA9");
  EXPECT_EQ(rows[2][5], "-");
}

// The CSV file and the clipboard's list (pasted into a spreadsheet) share one guard: a cell
// that starts like a formula, or with a tab or carriage return a spreadsheet may strip before
// reading one, gets an apostrophe.
TEST(CameraListingFormulas, CsvAndClipboardListDefuseTheSameCells) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"=HYPERLINK(\"x\")", "'=HYPERLINK(\"x\")"},
      {"+1", "'+1"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"-2+3", "'-2+3"},
      {"\t=1+1", "'\t=1+1"},
      {"\r=1+1", "'\r=1+1"},
      {"-", "-"},  // the lists' "no value"
      {"Lobby", "Lobby"},
      {"a=b", "a=b"}};
  for (const auto& [description, expected] : cases) {
    const std::vector<CameraRecord> one{Camera(1, {10, 0, 0, 1}, description, "1", 2)};
    EXPECT_EQ(ReadCsv(CameraListCsv(one))[1][3], expected) << description;
    // The tab text then turns the tab or line break into a space; the apostrophe stays first.
    std::string tabbed = expected;
    std::replace_if(
        tabbed.begin(), tabbed.end(), [](char c) { return c == '\t' || c == '\r'; }, ' ');
    EXPECT_EQ(Split(CameraListTabText(one), '\t', "\n")[1][3], tabbed) << description;
    EXPECT_EQ(GuardFormula(description), expected);
  }
}

TEST(CameraListingText, Windows1252BytesBecomeTheirCharactersInCsvAndJson) {
  // 0x80 euro sign, 0x93/0x94 curly quotes: Latin-1 would make them C1 control codes.
  const std::vector<CameraRecord> one{Camera(1, {10, 0, 0, 1}, "\x93Hall\x94 \x80", "1", 2)};
  const std::string utf8 = "\u201CHall\u201D \u20AC";
  EXPECT_EQ(ReadCsv(CameraListCsv(one))[1][3], utf8);
  EXPECT_EQ(nlohmann::json::parse(CameraListJson(one))[0]["description"], utf8);
}

TEST(CameraListingText, JsonShowsDelAndC1ControlsAsEscapes) {
  // 0x7F is DEL; 0x9D is a hole of the code page and stays the C1 control U+009D.
  const std::vector<CameraRecord> one{Camera(1, {10, 0, 0, 1}, "a\x7f\x9D\x1b[2J", "1", 2)};
  const std::string text = CameraListJson(one);
  EXPECT_NE(text.find(R"("a\u007f\u009d\u001b[2J")"), std::string::npos) << text;
  EXPECT_EQ(nlohmann::json::parse(text)[0]["description"], "a\x7f\xC2\x9D\x1b[2J");
  // A text that is not UTF-8 never stops the JSON from being written.
  EXPECT_NO_THROW(static_cast<void>(DumpJson(nlohmann::json{{"name", "eth\xE9"}})));
}

TEST_F(CameraListingTest, JsonIsTheCommandLinesFormOfEachCamera) {
  const nlohmann::json list = nlohmann::json::parse(CameraListJson(cameras));
  ASSERT_TRUE(list.is_array());
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], CameraJson(cameras[0], 1));
  EXPECT_EQ(list[1]["number"], 2);
  EXPECT_EQ(list[1]["mac"], "00-1A-2B-3C-4D-5F");
  EXPECT_EQ(list[1]["description"], "Yard, \"east\"\tgate\r\n=1+1 Caf\xC3\xA9");
  EXPECT_TRUE(list[1]["network"].is_null());
  EXPECT_EQ(nlohmann::json::parse(CameraListJson({})), nlohmann::json::array());
}

}  // namespace
}  // namespace tessaly

namespace tessaly {
namespace {

TEST(CameraWebPage, OnlyAnAddressThatNamesOneHostElsewhere) {
  const struct {
    std::array<std::uint8_t, 4> ip;
    std::optional<std::string> page;
  } cases[] = {
      {{192, 168, 1, 64}, "http://192.168.1.64"},
      {{10, 0, 0, 7}, "http://10.0.0.7"},
      {{223, 255, 255, 254}, "http://223.255.255.254"},
      {{0, 0, 0, 0}, std::nullopt},        // no address yet
      {{0, 1, 2, 3}, std::nullopt},        // "this network"
      {{127, 0, 0, 1}, std::nullopt},      // the PC itself
      {{224, 0, 0, 1}, std::nullopt},      // multicast
      {{255, 255, 255, 255}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CameraWebPage(Camera(0x5E, c.ip, "x", "1", 0)), c.page)
        << FormatIpAddress(c.ip);
  }
}

TEST(CameraListFile, JsonOnlyForAJsonExtensionInAnyCase) {
  const std::vector<CameraRecord> cameras{Camera(0x5E, {192, 168, 1, 64}, "Door", "1.5.0", 2)};
  for (const char* json : {".json", ".JSON", ".Json"}) {
    EXPECT_EQ(CameraListFile(cameras, json), CameraListJson(cameras)) << json;
  }
  for (const char* csv : {".csv", "", ".jsonl", ".txt"}) {
    EXPECT_EQ(CameraListFile(cameras, csv), CameraListCsv(cameras)) << csv;
  }
}

TEST(CameraRowHint, NamesMacAddressAndFirmware) {
  EXPECT_EQ(CameraRowHint(Camera(0x5E, {192, 168, 1, 64}, "Door", "1.5.0", 2)),
            "MAC Address: 00-1A-2B-3C-4D-5E\nIP Address: 192.168.1.64\nFirmware Version: 1.5.0");
}

}  // namespace
}  // namespace tessaly
