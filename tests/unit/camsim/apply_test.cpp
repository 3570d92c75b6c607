// How a simulated camera takes a parameter datagram.

#include <gtest/gtest.h>

#include <algorithm>

#include "protocol/codecs.h"
#include "tools/camsim/camera.h"

namespace tessaly::camsim {
namespace {

// A datagram for camera that keeps every text and password and sends zero everywhere else.
ParameterDatagram KeepingEverything(const SimulatedCamera& camera) {
  // Every other byte of the datagram stays zero, so numbers, flags and addresses are all sent as
  // zero; only the first byte of each text and password slot is set to kKeepMarker.
  ParameterDatagram datagram(camera.mac_address());
  for (const FieldSpec& field : parameter::kEditableTexts) datagram.Field(field)[0] = kKeepMarker;
  for (const FieldSpec& field : parameter::kPasswords) datagram.Field(field)[0] = kKeepMarker;
  return datagram;
}

// Clears the whole slot first, so no old bytes remain after a short text. The text is then written
// after a leading length byte, with at most width - 1 characters.
void Send(ParameterDatagram& datagram, const FieldSpec& field, std::string_view text) {
  auto slot = datagram.Field(field);
  std::fill(slot.begin(), slot.end(), std::uint8_t{0});
  WriteCountedText(slot, field.width - 1, text);
}

// Looks up the field by name in kPasswords and returns its index into camera.passwords; a name not
// in the list gives kPasswords.size().
std::size_t PasswordIndex(const FieldSpec& field) {
  return static_cast<std::size_t>(
      std::find_if(parameter::kPasswords.begin(), parameter::kPasswords.end(),
                   [&](const FieldSpec& p) { return p.name == field.name; }) -
      parameter::kPasswords.begin());
}

TEST(CamsimApply, KeepMarkerLeavesTextsAndPasswordsWhileNumbersTakeTheSentZeros) {
  // Camera 1 fills each editable text to its maximum length, as the generator test checks, so
  // keeping is tested at full width.
  SimulatedCamera camera = GenerateCameras(2)[1];
  const SimulatedCamera before = camera;

  ApplyParameterDatagram(camera, KeepingEverything(camera));

  for (const FieldSpec& field : parameter::kEditableTexts) {
    EXPECT_TRUE(std::ranges::equal(camera.record.Field(field), before.record.Field(field)))
        << field.name;
  }
  EXPECT_EQ(camera.passwords, before.passwords);
  // These come out zero because the datagram sent zero; the generator test shows the camera's IP
  // address was not zero before.
  EXPECT_EQ(camera.record.Number(record::kNetworkType), 0);
  EXPECT_EQ(camera.record.Number(record::kImageFlags), 0);
  EXPECT_EQ(camera.record.Number(record::kOptionFlags), 0);
  EXPECT_EQ(camera.record.Address(record::kIpAddress), (Ipv4Address{0, 0, 0, 0}));
  EXPECT_EQ(camera.record.Number(record::kEmailTriggerCount), 0);
}

// Each text or password alone takes what was sent, including the empty text (length 0, which is
// not the keep marker); the others stay.
TEST(CamsimApply, EachTextAndPasswordTakesTheSentValue) {
  // Each text and each password is tried on its own, once with a non-empty text and once with the
  // empty text.
  std::vector<FieldSpec> fields(parameter::kEditableTexts.begin(), parameter::kEditableTexts.end());
  fields.insert(fields.end(), parameter::kPasswords.begin(), parameter::kPasswords.end());
  for (const FieldSpec& field : fields) {
    for (const std::string_view sent : {std::string_view("new value"), std::string_view()}) {
      SCOPED_TRACE(std::string(field.name) + " <- \"" + std::string(sent) + "\"");
      SimulatedCamera camera = GenerateCameras(1)[0];
      const SimulatedCamera before = camera;
      ParameterDatagram datagram = KeepingEverything(camera);
      Send(datagram, field, sent);

      ApplyParameterDatagram(camera, datagram);

      // The test tells a password from a text by offset: any field at or after kAdslPassword's
      // offset is treated as a password.
      const bool is_password = field.offset >= parameter::kAdslPassword.offset;
      if (is_password) {
        EXPECT_EQ(camera.passwords[PasswordIndex(field)], sent);
        // Only the password just sent may differ from the values held before.
        auto expected = before.passwords;
        expected[PasswordIndex(field)] = camera.passwords[PasswordIndex(field)];
        EXPECT_EQ(camera.passwords, expected);
      } else {
        EXPECT_EQ(SlotText(camera.record.Field(field)), sent);
        // The slot holds nothing after the new text: a shorter text leaves no tail of the old one.
        const auto tail = camera.record.Field(field).subspan(1 + sent.size());
        EXPECT_TRUE(std::ranges::all_of(tail, [](std::uint8_t b) { return b == 0; }));
        // Changing a text leaves every password as it was.
        EXPECT_EQ(camera.passwords, before.passwords);
      }
    }
  }
}

TEST(CamsimApply, NumbersFlagsAndAddressesTakeTheSentValuesOthersStay) {
  SimulatedCamera camera = GenerateCameras(1)[0];
  const SimulatedCamera before = camera;
  ParameterDatagram datagram = KeepingEverything(camera);
  // Copies the given bytes to the start of the field; the rest of the field stays zero.
  const auto put = [&](const FieldSpec& field, std::initializer_list<std::uint8_t> bytes) {
    std::copy(bytes.begin(), bytes.end(), datagram.Field(field).begin());
  };
  put(parameter::kNetworkType, {255});
  put(parameter::kImageFlags, {0x7F});
  put(parameter::kOptionFlags, {0xFF});
  put(parameter::kIpAddress, {10, 1, 2, 3});
  put(parameter::kGateway, {10, 1, 2, 254});
  put(parameter::kSubnetMask, {255, 255, 0, 0});
  put(parameter::kDnsServer, {10, 1, 0, 53});
  put(parameter::kSmtpIpAddress, {10, 1, 0, 25});
  put(parameter::kEmailHour, {23});
  put(parameter::kEmailMinute, {59});
  put(parameter::kEmailTriggerCount, {99});

  ApplyParameterDatagram(camera, datagram);

  const CameraRecord& r = camera.record;
  EXPECT_EQ(r.Number(record::kNetworkType), 255);
  EXPECT_EQ(r.Number(record::kImageFlags), 0x7F);
  EXPECT_EQ(r.Number(record::kOptionFlags), 0xFF);
  EXPECT_EQ(FormatIpAddress(r.Address(record::kIpAddress)), "10.1.2.3");
  EXPECT_EQ(FormatIpAddress(r.Address(record::kGateway)), "10.1.2.254");
  EXPECT_EQ(FormatIpAddress(r.Address(record::kSubnetMask)), "255.255.0.0");
  EXPECT_EQ(FormatIpAddress(r.Address(record::kDnsServer)), "10.1.0.53");
  EXPECT_EQ(FormatIpAddress(r.Address(record::kSmtpIpAddress)), "10.1.0.25");
  EXPECT_EQ(r.Number(record::kEmailHour), 23);
  EXPECT_EQ(r.Number(record::kEmailMinute), 59);
  EXPECT_EQ(r.Number(record::kEmailTriggerCount), 99);
  // Not carried by the datagram.
  EXPECT_EQ(r.mac_address(), before.mac_address());
  EXPECT_EQ(r.firmware_version(), before.record.firmware_version());
  EXPECT_EQ(r.Address(record::kUsedIpAddress), before.record.Address(record::kUsedIpAddress));
  EXPECT_TRUE(std::ranges::equal(r.Field(record::kMagic), before.record.Field(record::kMagic)));
}

TEST(CamsimApply, LengthBeyondTheSlotIsCutToTheSlot) {
  SimulatedCamera camera = GenerateCameras(1)[0];
  ParameterDatagram datagram = KeepingEverything(camera);
  auto slot = datagram.Field(parameter::kAdminPassword);  // 16 bytes: room for 15
  std::fill(slot.begin(), slot.end(), std::uint8_t{'p'});
  // A length of 200 claims far more than the 15 characters the slot can hold, so the apply step
  // has to cut it to width - 1.
  slot[0] = 200;
  auto text = datagram.Field(parameter::kSmtpDomain);  // 32 bytes: room for 31
  std::fill(text.begin(), text.end(), std::uint8_t{'d'});
  // 254 overflows the 31 characters of room the same way; every byte is 'd', so the cut text is 31
  // of them.
  text[0] = 254;

  ApplyParameterDatagram(camera, datagram);

  // Each result takes exactly the room its slot has: 15 and 31 characters.
  EXPECT_EQ(camera.passwords[PasswordIndex(parameter::kAdminPassword)], std::string(15, 'p'));
  EXPECT_EQ(camera.record.Text(record::kSmtpDomain), std::string(31, 'd'));
}

TEST(CamsimGenerate, DistinctLocalMacsEveryFieldFilledAndTheEdgeValues) {
  // Every pair among the 300 cameras is compared for distinct MACs.
  const auto cameras = GenerateCameras(300);
  ASSERT_EQ(cameras.size(), 300u);
  for (std::size_t i = 0; i < cameras.size(); ++i) {
    const CameraRecord& r = cameras[i].record;
    // Each generated record must also pass the same parsing a received datagram gets.
    ASSERT_TRUE(CameraRecord::FromDatagram(r.bytes()).has_value()) << i;
    EXPECT_EQ(r.mac_address()[0], 0x02) << i;  // locally administered, unicast
    for (std::size_t j = 0; j < i; ++j) ASSERT_NE(r.mac_address(), cameras[j].mac_address());
    for (const FieldSpec& field : parameter::kEditableTexts) {
      EXPECT_FALSE(r.Text(field).empty()) << i << ' ' << field.name;
      EXPECT_LE(r.Text(field).size(), field.max_length) << i << ' ' << field.name;
    }
    EXPECT_FALSE(r.firmware_version().empty()) << i;
    EXPECT_NE(r.Address(record::kIpAddress), (Ipv4Address{0, 0, 0, 0})) << i;
  }
  // Camera 0 holds a 40-character description, an 18-character firmware version and an email time
  // of 0:03, while camera 1 fills every editable text to its maximum.
  EXPECT_EQ(cameras[0].record.camera_description().size(), 40u);
  EXPECT_EQ(cameras[0].record.firmware_version().size(), 18u);
  EXPECT_EQ(cameras[0].record.Number(record::kEmailHour), 0);
  EXPECT_EQ(cameras[0].record.Number(record::kEmailMinute), 3);
  for (const FieldSpec& field : parameter::kEditableTexts) {
    EXPECT_EQ(cameras[1].record.Text(field).size(), field.max_length) << field.name;
  }
}

}  // namespace
}  // namespace tessaly::camsim
