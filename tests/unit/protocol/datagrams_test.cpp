/*
 * Tests the datagram layouts: recognising a camera's respond datagram and copying it into a
 * fixed-size record, then reading record fields at their byte offsets. It also covers building
 * parameter, search and ack datagrams, and printing records and datagrams with their passwords
 * hidden.
 */
#include "protocol/datagrams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "protocol/codecs.h"

namespace tessaly {
namespace {

// Makes a datagram of the given length, filled with one byte value, that starts with the respond
// magic.
std::vector<std::uint8_t> Respond(std::size_t length, std::uint8_t fill = 0x41) {
  std::vector<std::uint8_t> datagram(length, fill);
  std::copy(kRespondMagic.begin(), kRespondMagic.end(), datagram.begin());
  return datagram;
}

// A datagram is recognised only from 21 bytes up, and only when the magic matches byte for byte,
// case included.
TEST(RespondRecognition, LengthAndMagic) {
  EXPECT_FALSE(CameraRecord::FromDatagram(Respond(20)));
  EXPECT_FALSE(CameraRecord::FromDatagram(Respond(19)));
  EXPECT_FALSE(CameraRecord::FromDatagram({}));
  EXPECT_TRUE(CameraRecord::FromDatagram(Respond(21)));

  auto lower_case = Respond(528);
  lower_case[0] = 'v';
  EXPECT_FALSE(CameraRecord::FromDatagram(lower_case));

  // Byte 19 is not examined.
  for (int byte19 : {0x00, 0x20, 0xFF}) {
    auto datagram = Respond(528);
    datagram[19] = static_cast<std::uint8_t>(byte19);
    EXPECT_TRUE(CameraRecord::FromDatagram(datagram)) << byte19;
  }
}

// The record is always kRecordSize bytes long, and the bytes a short datagram lacks are zero. So
// the description's length byte reads 0 and the used address reads 0.0.0.0.
TEST(RespondRecognition, ShortDatagramZeroFillsTheRecord) {
  const auto record = CameraRecord::FromDatagram(Respond(21, 0x7F));
  ASSERT_TRUE(record);
  EXPECT_EQ(record->bytes()[20], 0x7F);
  EXPECT_TRUE(std::all_of(record->bytes().begin() + 21, record->bytes().end(),
                          [](std::uint8_t b) { return b == 0; }));
  EXPECT_EQ(record->camera_description(), "");
  EXPECT_EQ(FormatIpAddress(record->Address(record::kUsedIpAddress)), "0.0.0.0");
}

// Bytes past kRecordSize are dropped, which makes byte 527 the last one kept.
TEST(RespondRecognition, LongDatagramKeepsOnly528Bytes) {
  auto datagram = Respond(1056, 0x33);
  datagram[527] = 0x44;
  const auto record = CameraRecord::FromDatagram(datagram);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->bytes().size(), kRecordSize);
  EXPECT_EQ(record->bytes()[527], 0x44);
}

// The offsets used here are the MAC at 20, the counted description at 304, an 18-byte firmware
// field at 480–497 and the used IP at 519–522.
TEST(CameraRecordFields, ReadByName) {
  CameraRecord record;
  auto& b = record.bytes();
  const MacAddress mac{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
  std::copy(mac.begin(), mac.end(), b.begin() + 20);
  WriteCountedText(record.Field(record::kCameraDescription), 40, "Front door");
  const std::string firmware = "FW 1.2.3 build 456";  // exactly 18 characters
  std::copy(firmware.begin(), firmware.end(), b.begin() + 480);
  b[498] = 'X';  // the reserved byte after the field is not part of the text
  b[519] = 192, b[520] = 168, b[521] = 0, b[522] = 9;

  EXPECT_EQ(record.mac_address(), mac);
  EXPECT_EQ(record.camera_description(), "Front door");
  EXPECT_EQ(record.firmware_version(), firmware);
  EXPECT_EQ(FormatIpAddress(record.Address(record::kUsedIpAddress)), "192.168.0.9");

  // Setting the description's length byte to the keep marker makes the description read as empty.
  b[304] = kKeepMarker;
  EXPECT_EQ(record.camera_description(), "");
}

// A new parameter datagram holds the 22-character magic, the target MAC in bytes 22–27, and zeros
// after that. Cut to 655 bytes, it is no longer recognised.
TEST(ParameterDatagramLayout, NewDatagramHoldsMagicAndTargetOnly) {
  const MacAddress mac{1, 2, 3, 4, 5, 6};
  const ParameterDatagram datagram(mac);
  const auto& b = datagram.bytes();
  EXPECT_EQ(std::string(b.begin(), b.begin() + 22), "VORTAK INFO PARAMETER ");
  EXPECT_EQ(datagram.mac_address(), mac);
  EXPECT_TRUE(std::all_of(b.begin() + 28, b.end(), [](std::uint8_t x) { return x == 0; }));
  EXPECT_EQ(ParameterDatagram::FromDatagram(b), datagram);
  EXPECT_FALSE(ParameterDatagram::FromDatagram(std::span(b).first(655)));
}

TEST(SmallDatagrams, SearchAndAck) {
  const auto search = SearchDatagram();
  EXPECT_EQ(std::string(search.begin(), search.end()), "VORTAK INFO SEARCH");
  EXPECT_TRUE(IsSearchDatagram(search));

  // The ack is the 16-character magic followed by the six MAC bytes, 22 bytes in all.
  const AckDatagram ack = MakeAck({0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF});
  ASSERT_EQ(ack.size(), 22u);
  EXPECT_EQ(std::string(ack.begin(), ack.begin() + 16), "VORTAK INFO ACK ");
  EXPECT_EQ(ack[16], 0xAA);
  EXPECT_EQ(ack[21], 0xFF);
}

// A password prints as one asterisk per character, seven for "hunter2", and a keep marker prints
// as <keep>, so the password text never appears.
TEST(Printing, ShowsFieldsAndMasksPasswords) {
  CameraRecord record;
  WriteCountedText(record.Field(record::kCameraDescription), 40, "Garage");
  std::ostringstream record_text;
  record_text << record;
  EXPECT_NE(record_text.str().find("camera_description=\"Garage\""), std::string::npos);
  EXPECT_NE(record_text.str().find("mac_address=00-00-00-00-00-00"), std::string::npos);

  ParameterDatagram datagram(MacAddress{});
  WriteCountedText(datagram.Field(parameter::kAdminPassword), 10, "hunter2");
  datagram.Field(parameter::kUserPassword)[0] = kKeepMarker;
  std::ostringstream datagram_text;
  datagram_text << datagram;
  EXPECT_EQ(datagram_text.str().find("hunter2"), std::string::npos);
  EXPECT_NE(datagram_text.str().find("admin_password=\"*******\""), std::string::npos);
  EXPECT_NE(datagram_text.str().find("user_password=<keep>"), std::string::npos);
}

}  // namespace
}  // namespace tessaly
