// tessaly-camsim's cameras taking any datagram on either port, and the round trip through them:
// the page values Save builds a datagram from come back from the camera's next answer.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/codecs.h"
#include "protocol/datagrams.h"
#include "protocol/page_model.h"
#include "protocol/parameter_builder.h"
#include "protocol/page_table.h"
#include "tests/fuzz/fuzz_check.h"
#include "tools/camsim/camera.h"
#include "tools/camsim/simulator.h"

namespace tessaly {
namespace {

using camsim::Port;
using camsim::Simulator;

// Fixed sender every reaction must answer.
constexpr std::size_t kCameras = 3;
const camsim::Peer kFrom{{10, 203, 0, 1}, 40000};

// Each check builds a fresh simulator, so no state carries over between checks or inputs.
Simulator MakeSimulator() {
  return Simulator(camsim::GenerateCameras(kCameras), {}, 1);
}

// A search answered by every camera with its own record, to the sender; anything else on the
// search port is ignored.
void CheckSearchPort(std::span<const std::uint8_t> datagram) {
  Simulator simulator = MakeSimulator();
  const auto before = simulator.cameras();
  const camsim::Reaction reaction = simulator.OnDatagram(Port::kSearch, datagram, kFrom);
  // A search never changes a camera, even when it is answered.
  FUZZ_CHECK(!reaction.changed && simulator.cameras() == before, "");
  if (!IsSearchDatagram(datagram)) {
    FUZZ_CHECK(reaction.sends.empty(), std::to_string(datagram.size()) + " bytes");
    return;
  }
  // One answer per camera, in camera order, each carrying that camera's own record.
  FUZZ_CHECK(reaction.sends.size() == kCameras, "");
  for (std::size_t i = 0; i < kCameras; ++i) {
    const auto record = CameraRecord::FromDatagram(reaction.sends[i].bytes);
    FUZZ_CHECK(record && *record == before[i].record && reaction.sends[i].to == kFrom, "");
  }
}

// A parameter datagram changes only the camera it is addressed to, and only as far as it says;
// everything else on the settings port changes nothing.
void CheckSettingsPort(std::span<const std::uint8_t> datagram) {
  Simulator simulator = MakeSimulator();
  const auto before = simulator.cameras();
  const camsim::Reaction reaction = simulator.OnDatagram(Port::kSettings, datagram, kFrom);
  const auto parameters = ParameterDatagram::FromDatagram(datagram);
  const auto target = std::find_if(before.begin(), before.end(), [&](const auto& camera) {
    // A datagram that does not parse matches no camera and takes the no-change path below.
    return parameters && camera.mac_address() == parameters->mac_address();
  });
  if (target == before.end()) {
    FUZZ_CHECK(!reaction.changed && reaction.sends.empty() && simulator.cameras() == before, "");
    return;
  }
  const auto index = static_cast<std::size_t>(target - before.begin());
  const AckDatagram ack = MakeAck(target->mac_address());
  // An accepted datagram gets exactly one acknowledgement, back to the sender.
  FUZZ_CHECK(reaction.changed && reaction.sends.size() == 1, "");
  FUZZ_CHECK(std::ranges::equal(reaction.sends[0].bytes, ack) && reaction.sends[0].to == kFrom, "");
  for (std::size_t i = 0; i < kCameras; ++i) {
    if (i != index) FUZZ_CHECK(simulator.cameras()[i] == before[i], std::to_string(i));
  }
  const camsim::SimulatedCamera& after = simulator.cameras()[index];
  FUZZ_CHECK(after.mac_address() == target->mac_address(), "");
  FUZZ_CHECK(after.record.firmware_version() == target->record.firmware_version(), "");
  // The changed camera must still hold a well-formed answer for the next search.
  FUZZ_CHECK(IsRespondDatagram(after.record.bytes()), "");
  for (const FieldSpec& field : parameter::kEditableTexts) {
    const auto sent = parameters->Field(field);
    // A keep marker leaves the camera's previous text; any other slot is taken as sent.
    const std::string expected = sent[0] == kKeepMarker
                                     ? camsim::SlotText(target->record.Field(field))
                                     : camsim::SlotText(sent);
    FUZZ_CHECK(camsim::SlotText(after.record.Field(field)) == expected, std::string(field.name));
  }
  for (std::size_t i = 0; i < camsim::kPasswordCount; ++i) {
    const auto sent = parameters->Field(parameter::kPasswords[i]);
    // Passwords are kept apart from the record, so they are compared against the passwords array.
    const std::string expected =
        sent[0] == kKeepMarker ? target->passwords[i] : camsim::SlotText(sent);
    FUZZ_CHECK(after.passwords[i] == expected, std::string(parameter::kPasswords[i].name));
  }
}

std::string UpToZero(std::string_view text) {
  return std::string(text.substr(0, text.find('\0')));
}

// An address edit that is usually valid, so the round trip gets past the checks.
std::string AddressText(FuzzedDataProvider& input) {
  // About one input in eight is arbitrary text. The rest are four dotted numbers from -300 to 300,
  // so parts beyond a byte also occur.
  if (input.ConsumeIntegralInRange(0, 7) == 0) return input.ConsumeRandomLengthString(24);
  std::string text;
  for (int i = 0; i < 4; ++i) {
    if (i > 0) text += '.';
    text += std::to_string(input.ConsumeIntegralInRange(-300, 300));
  }
  return text;
}

std::string Formatted(const std::string& address_text) {
  const ParsedIpAddress parsed = ParseIpAddress(address_text);
  // Without four numbers the shown address is the zero address, matching what Save sends.
  return FormatIpAddress(parsed.count == 4 ? parsed.bytes : Ipv4Address{});
}

// Save's datagram through the camera: the camera's next answer shows the pages as they were
// entered, cut to the fields and read the way a record is shown.
void CheckRoundTrip(FuzzedDataProvider& input) {
  Simulator simulator = MakeSimulator();
  const std::size_t index = input.ConsumeIntegralInRange<std::size_t>(0, kCameras - 1);
  const CameraRecord target = simulator.cameras()[index].record;

  // Starting from the camera's shown values makes every untouched field already match.
  PageValues page = PageValuesFromRecord(target);
  for (const PageEntry& entry : kPageTable) {
    if (!entry.editable || input.ConsumeBool()) continue;  // left as shown
    if (entry.is_choice()) {
      // Indices reach beyond each group's items, to exercise how the camera masks them.
      page.*entry.index = input.ConsumeIntegralInRange(-1, 300);
    } else if (entry.field->kind == FieldKind::kIpv4) {
      page.*entry.text = AddressText(input);
    } else if (entry.field->kind == FieldKind::kNumber) {
      // 0..100 goes past the hour and minute limits, so some builds are refused and end below.
      page.*entry.text = std::to_string(input.ConsumeIntegralInRange(0, 100));
    } else {
      page.*entry.text = input.ConsumeRandomLengthString(120);
    }
  }
  const ParameterBuild build = BuildParameterDatagram(page, target);
  // Only accepted datagrams reach the camera.
  if (!build.ok()) return;
  const auto& bytes = build.datagram->bytes();
  const camsim::Reaction reaction = simulator.OnDatagram(Port::kSettings, bytes, kFrom);
  FUZZ_CHECK(reaction.changed, "");
  const camsim::SimulatedCamera& after = simulator.cameras()[index];

  PageValues expected = page;
  for (const PageEntry& entry : kPageTable) {
    if (entry.is_choice() || !entry.editable || entry.password) continue;
    std::string& text = expected.*entry.text;
    if (entry.field->kind == FieldKind::kCountedText) {
      // A counted text shows as cut to its field and ended at its first zero byte.
      text = UpToZero(std::string_view(text).substr(0, entry.field->max_length));
    } else if (entry.field->kind == FieldKind::kIpv4) {
      text = Formatted(text);
    } else {
      text = std::to_string(*ReadDecimal(text));
    }
  }
  for (std::size_t i = 0; i < camsim::kPasswordCount; ++i) {
    const PageEntry* entry = TextEntryForField(parameter::kPasswords[i]);
    const std::string written = (page.*entry->text).substr(0, parameter::kPasswords[i].max_length);
    const std::string kept = simulator.cameras()[index].passwords[i];
    // An empty password leaves the old one; anything else must be stored as cut to its field.
    FUZZ_CHECK(written.empty() || kept == written, std::string(entry->key));
    // The shown page never carries a password, so the expected one is blank.
    expected.*entry->text = "";
  }
  const int network_type = page.network_type & 0xFF;
  // The low byte is read back: -1 becomes 255 and shows as -1, and 258 shows as 2.
  expected.network_type = network_type < 3 ? network_type : -1;
  expected.upside_down &= 1;
  expected.anti_flicker &= 1;
  // Two bits of brightness come back; the value 3 shows as -1.
  expected.image_brightness = (page.image_brightness & 3) == 3 ? -1 : page.image_brightness & 3;
  const int quality = page.image_quality & 3;
  expected.image_quality = quality == 3 ? 0 : quality;
  // A quality of 3 shows as quality 0 and resolution 0; for example, 7 masks to 3.
  expected.image_resolution = quality == 3 ? 0 : (page.image_resolution != 0 ? 1 : 0);
  expected.motion_image &= 1;
  expected.time_email &= 1;
  expected.email_authentication &= 1;
  expected.user_password_option &= 1;
  expected.smtp_server_type &= 1;

  const PageValues shown = PageValuesFromRecord(after.record);
  // Non-editable entries are compared too, so a change outside the page's fields would be caught.
  for (const PageEntry& entry : kPageTable) {
    if (entry.is_choice()) {
      FUZZ_CHECK(shown.*entry.index == expected.*entry.index,
                 std::string(entry.key) + ": " + std::to_string(shown.*entry.index) + " shown, " +
                     std::to_string(expected.*entry.index) + " expected");
    } else {
      FUZZ_CHECK(shown.*entry.text == expected.*entry.text,
                 std::string(entry.key) + ": \"" + fuzz::Escaped(shown.*entry.text) +
                     "\" shown, \"" + fuzz::Escaped(expected.*entry.text) + "\" expected");
    }
  }
}

}  // namespace
}  // namespace tessaly

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tessaly;
  FuzzedDataProvider input(data, size);
  switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0:
      CheckSearchPort(input.ConsumeRemainingBytes<std::uint8_t>());
      break;
    case 1:
      CheckSettingsPort(input.ConsumeRemainingBytes<std::uint8_t>());
      break;
    case 2: {
      // A parameter datagram for one of the cameras (or a stranger), the rest as it comes.
      const std::size_t camera = input.ConsumeIntegralInRange<std::size_t>(0, kCameras);
      ParameterDatagram::Bytes bytes{};
      // This relies on GenerateCameras(kCameras) giving the same addresses as the simulator's
      // cameras.
      const MacAddress mac = camera < kCameras
                                 ? camsim::GenerateCameras(kCameras)[camera].mac_address()
                                 : MacAddress{2, 0, 0, 0, 0, 1};
      ParameterDatagram datagram(mac);
      bytes = datagram.bytes();
      const auto rest =
          input.ConsumeBytes<std::uint8_t>(bytes.size() - parameter::kNetworkType.offset);
      // Bytes before kNetworkType.offset stay as constructed, so the MAC address still picks the
      // camera.
      std::copy(rest.begin(), rest.end(), bytes.begin() + parameter::kNetworkType.offset);
      CheckSettingsPort(bytes);
      break;
    }
    default:
      CheckRoundTrip(input);
      break;
  }
  return 0;
}
