// The JSON form of the cameras: what --records reads and --state writes.

#include "tools/camsim/records_json.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "protocol/codecs.h"

namespace tessaly::camsim {
namespace {

// CamerasToJson then CamerasFromJson must give back cameras equal to the originals, including
// texts and passwords that plain ASCII would not carry.
TEST(CamsimRecordsJson, WhatIsWrittenReadsBackToTheSameBytes) {
  auto cameras = GenerateCameras(4);
  // Bytes beyond ASCII and a zero byte inside a text survive the trip.
  StoreSlotText(cameras[3].record.Field(record::kCameraDescription),
                std::string("Caf\xE9 \xFF\0x", 8));
  // Length 4 keeps the trailing zero byte as part of the password.
  cameras[3].passwords[4] = std::string("p\xA0w\0", 4);
  StoreFirmware(cameras[3].record, "\xB5V1");

  const std::string json = CamerasToJson(cameras);

  EXPECT_EQ(CamerasFromJson(json), cameras);
}

// The texts are Windows-1252, as the window and tessaly-cli read them: 0x80 is the euro sign and
// 0x93 a quotation mark in the file, not a C1 control.
TEST(CamsimRecordsJson, TextsAreWindows1252) {
  auto cameras = GenerateCameras(1);
  // The literal is split because hex escapes run on: "\x93Caf" would read C, a and f as more hex
  // digits of the escape.
  StoreSlotText(cameras[0].record.Field(record::kCameraDescription),
                "\x93"
                "Caf\xE9\x94 \x80");
  const auto json = nlohmann::json::parse(CamerasToJson(cameras));
  EXPECT_EQ(json["cameras"][0]["camera_description"], "\u201CCaf\u00E9\u201D \u20AC");
  // The other direction: the JSON escape comes back as a single byte, and "\x80" "5" is split for
  // the same hex reason.
  const auto read = CamerasFromJson(
      R"({"cameras": [{"mac_address": "02-00-00-00-00-01", "camera_description": "\u20ac5"}]})");
  EXPECT_EQ(read[0].record.camera_description(),
            "\x80"
            "5");
}

TEST(CamsimRecordsJson, ReadsFieldsByNameWithDefaultsAndNamedFlagSettings) {
  // The first camera uses named flag settings, a MAC with colons and lower case, and only some
  // fields. The second gives the flag bytes as plain numbers, which are stored unchanged.
  const auto cameras = CamerasFromJson(R"({"cameras": [
    {"mac_address": "02:aa:bb:cc:dd:0F", "ip_address": "10.0.0.7", "email_hour": 23,
     "image_flags": {"orientation": 1, "brightness": 2, "anti_flicker": 1, "quality": 1,
                     "resolution": 1},
     "option_flags": {"time_email": 1, "user_password": 1},
     "camera_description": "Garden", "firmware_version": "V9",
     "passwords": {"admin_password": "secret"}},
    {"mac_address": "02-AA-BB-CC-DD-10", "image_flags": 54, "option_flags": 255}]})");

  ASSERT_EQ(cameras.size(), 2u);
  const CameraRecord& r = cameras[0].record;
  EXPECT_EQ(FormatMacAddress(r.mac_address()), "02-AA-BB-CC-DD-0F");
  // The record built from JSON must pass the same check as a received respond datagram.
  EXPECT_TRUE(CameraRecord::FromDatagram(r.bytes()).has_value());
  EXPECT_EQ(FormatIpAddress(r.Address(record::kIpAddress)), "10.0.0.7");
  // Fields left out default to zero addresses, empty texts and empty passwords.
  EXPECT_EQ(FormatIpAddress(r.Address(record::kGateway)), "0.0.0.0");
  EXPECT_EQ(r.Number(record::kEmailHour), 23);
  // The named settings are combined into these single bytes.
  EXPECT_EQ(r.Number(record::kImageFlags), 0x5D);
  EXPECT_EQ(r.Number(record::kOptionFlags), 0x82);
  EXPECT_EQ(r.camera_description(), "Garden");
  EXPECT_EQ(r.Text(record::kSmtpDomain), "");
  EXPECT_EQ(r.firmware_version(), "V9");
  // admin_password is stored at index 3 of passwords.
  EXPECT_EQ(cameras[0].passwords[3], "secret");
  EXPECT_EQ(cameras[0].passwords[0], "");
  EXPECT_EQ(cameras[1].record.Number(record::kImageFlags), 54);
  EXPECT_EQ(cameras[1].record.Number(record::kOptionFlags), 255);
}

// Every refusal names the place of the fault.
TEST(CamsimRecordsJson, BadRecordsAreRefusedNamingTheField) {
  // One more character than the 47 that fit in camera_description.
  const std::string long_text(48, 'x');
  struct Case {
    std::string camera;  // the members of cameras[1]; cameras[0] is always good
    std::string message_part;
  };
  // Every case except the MAC cases gives cameras[1] a fresh MAC 02-00-00-00-00-02, so only the
  // named member fails. Matching is by substring, so each message_part is a prefix or fragment of
  // the full text.
  const Case cases[] = {
      {R"("ip_address": "10.0.0.7")", "cameras[1].mac_address: missing"},
      {R"("mac_address": "02-00-00-00-00")", "cameras[1].mac_address: expected six"},
      {R"("mac_address": 2)", "cameras[1].mac_address: expected six"},
      {R"("mac_address": "02-00-00-00-00-01")",
       "cameras[1].mac_address: 02-00-00-00-00-01 is already used by cameras[0]"},
      {R"("mac_address": "02-00-00-00-00-02", "ip_address": "10.0.0")",
       "cameras[1].ip_address: expected a dotted IPv4 address, got \"10.0.0\""},
      {R"("mac_address": "02-00-00-00-00-02", "gateway": "10.0.0.256")",
       "cameras[1].gateway: expected a dotted IPv4"},
      {R"("mac_address": "02-00-00-00-00-02", "dns_server": "1.2.3.4 ")",
       "cameras[1].dns_server: expected a dotted IPv4"},
      {R"("mac_address": "02-00-00-00-00-02", "email_hour": 256)",
       "cameras[1].email_hour: expected a whole number from 0 to 255, got 256"},
      {R"("mac_address": "02-00-00-00-00-02", "email_minute": -1)",
       "cameras[1].email_minute: expected a whole number"},
      {R"("mac_address": "02-00-00-00-00-02", "network_type": 1.5)",
       "cameras[1].network_type: expected a whole number"},
      {R"("mac_address": "02-00-00-00-00-02", "network_type": "1")",
       "cameras[1].network_type: expected a whole number"},
      {R"("mac_address": "02-00-00-00-00-02", "image_flags": "0x5B")",
       "cameras[1].image_flags: expected a flag byte"},
      {R"("mac_address": "02-00-00-00-00-02", "image_flags": {"quality": 3})",
       "cameras[1].image_flags.quality: expected a whole number from 0 to 2"},
      {R"("mac_address": "02-00-00-00-00-02", "option_flags": {"colour": 1})",
       "cameras[1].option_flags.colour: unknown setting"},
      {R"("mac_address": "02-00-00-00-00-02", "camera_description": ")" + long_text + "\"",
       "cameras[1].camera_description: at most 47 characters fit, got 48"},
      {R"("mac_address": "02-00-00-00-00-02", "firmware_version": "1234567890123456789")",
       "cameras[1].firmware_version: at most 18 characters fit, got 19"},
      {R"("mac_address": "02-00-00-00-00-02", "smtp_domain": "\u0416")",
       "cameras[1].smtp_domain: the character U+0416 is not in a camera's character set"},
      {R"("mac_address": "02-00-00-00-00-02", "smtp_domain": 7)",
       "cameras[1].smtp_domain: expected a text"},
      {R"("mac_address": "02-00-00-00-00-02", "hostname": "x")",
       "cameras[1].hostname: unknown field"},
      {R"("mac_address": "02-00-00-00-00-02", "magic": "x")", "cameras[1].magic: unknown field"},
      {R"("mac_address": "02-00-00-00-00-02", "passwords": {"root_password": "x"})",
       "cameras[1].passwords.root_password: unknown password"},
      {R"("mac_address": "02-00-00-00-00-02", "passwords": {"user_password": "12345678901234567"})",
       "cameras[1].passwords.user_password: at most 15 characters fit"},
      {R"("mac_address": "02-00-00-00-00-02", "passwords": ["x"])",
       "cameras[1].passwords: expected an object"},
  };
  for (const Case& c : cases) {
    // cameras[1]'s members are spliced into a fixed document whose first camera is valid.
    const std::string json =
        R"({"cameras": [{"mac_address": "02-00-00-00-00-01"}, {)" + c.camera + "}]}";
    SCOPED_TRACE(json);
    // ADD_FAILURE records an accepted document. An exception other than RecordsError escapes the
    // try, and gtest reports it as a failure.
    try {
      CamerasFromJson(json);
      ADD_FAILURE() << "accepted";
    } catch (const RecordsError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message_part), std::string::npos) << error.what();
    }
  }
}

// These are faults at document level, before any camera field is read. An empty camera list is
// valid and gives an empty vector.
TEST(CamsimRecordsJson, BadDocumentsAreRefused) {
  const std::pair<std::string, std::string> cases[] = {
      {R"({"cameras": [)", "not valid JSON"},
      {R"([])", "top level: expected an object"},
      {R"({})", "cameras: missing"},
      {R"({"cameras": {}})", "cameras: expected a list"},
      {R"({"cameras": [], "extra": 1})", "extra: unknown field"},
      {R"({"cameras": [7]})", "cameras[0]: expected an object"},
  };
  for (const auto& [json, message_part] : cases) {
    SCOPED_TRACE(json);
    try {
      CamerasFromJson(json);
      ADD_FAILURE() << "accepted";
    } catch (const RecordsError& error) {
      EXPECT_NE(std::string(error.what()).find(message_part), std::string::npos) << error.what();
    }
  }
  EXPECT_TRUE(CamerasFromJson(R"({"cameras": []})").empty());
}

class CamsimRecordsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The directory is named from the random seed and the test name. It is removed before use, so
    // files left by an earlier run cannot change the directory count below.
    dir_ = std::filesystem::temp_directory_path() /
           ("camsim-records-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

// The old content is longer than anything saved, so any leftover tail would spoil the parse. The
// single directory entry shows no temporary file remains beside the target.
TEST_F(CamsimRecordsFile, SaveReplacesTheFileWholeAndLeavesNoTemporary) {
  const std::string path = (dir_ / "state.json").string();
  { std::ofstream(path) << "old and much longer content than anything else written here..."; }
  const auto cameras = GenerateCameras(2);

  SaveCamerasFile(path, cameras);

  EXPECT_EQ(LoadCamerasFile(path), cameras);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_),
                          std::filesystem::directory_iterator()),
            1);
  const auto json = nlohmann::json::parse(std::ifstream(path));
  // The saved JSON holds the generated first MAC and the default admin password in plain text.
  EXPECT_EQ(json["cameras"][0]["mac_address"], "02-54-53-00-00-01");
  EXPECT_EQ(json["cameras"][0]["passwords"]["admin_password"], "admin");
}

TEST_F(CamsimRecordsFile, ErrorsNameTheFile) {
  const std::string path = (dir_ / "cams.json").string();
  { std::ofstream(path) << R"({"cameras": [{"mac_address": "nope"}]})"; }
  try {
    LoadCamerasFile(path);
    ADD_FAILURE() << "accepted";
  } catch (const RecordsError& error) {
    // rfind with position 0 tests for a prefix, so the message must begin with the path and then
    // the field.
    EXPECT_EQ(std::string(error.what()).rfind(path + ": cameras[0].mac_address: ", 0), 0u)
        << error.what();
  }
  EXPECT_THROW(LoadCamerasFile((dir_ / "missing.json").string()), RecordsError);
  // Saving into a directory that does not exist fails with RecordsError, even with no cameras.
  EXPECT_THROW(SaveCamerasFile((dir_ / "no-such-dir" / "s.json").string(), {}), RecordsError);
}

}  // namespace
}  // namespace tessaly::camsim
