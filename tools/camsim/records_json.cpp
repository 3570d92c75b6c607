/*
 * Converts the simulator's cameras to and from a JSON document with one key, "cameras", whose
 * value is a list of camera objects. Reading starts each camera from BlankRecord for its MAC
 * address and then writes each given key into its record field or password slot. Unknown keys, bad
 * values, texts outside Windows-1252 and duplicate MAC addresses throw RecordsError, with a path
 * such as cameras[2].ip_address. Writing emits every record field except the magic, plus the
 * passwords, with texts converted to UTF-8. The file functions add reading the file, prefix errors
 * with the path and write the file atomically with owner-only access.
 */
#include "tools/camsim/records_json.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "base/atomic_file.h"
#include "base/terminal_text.h"
#include "base/windows1252.h"
#include "protocol/codecs.h"

namespace tessaly::camsim {
namespace {

using Json = nlohmann::ordered_json;

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw RecordsError(where + ": " + what);
}

// The replace handler keeps invalid UTF-8 from throwing. Text longer than 60 bytes is cut to 57
// bytes plus "...", so a shown value is never longer than 60 bytes.
std::string Shown(const Json& value) {
  std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
  if (text.size() > 60) text = text.substr(0, 57) + "...";
  return text;
}

// Record texts are Windows-1252 bytes, as the cameras' texts are everywhere in the program;
// JSON strings are Unicode. One conversion for both ways (base/windows1252.h).
std::string BytesToJsonText(std::string_view bytes) { return Utf8FromWindows1252(bytes); }

// is_number_unsigned rejects negatives and fractions as well as non-numbers: with most = 3, the
// values 3 and 0 pass, while 4, -1 and 1.5 fail.
std::uint8_t ReadByte(const Json& value, const std::string& where, unsigned most = 255) {
  if (!value.is_number_unsigned() || value.get<std::uint64_t>() > most) {
    Fail(where,
         "expected a whole number from 0 to " + std::to_string(most) + ", got " + Shown(value));
  }
  return static_cast<std::uint8_t>(value.get<std::uint64_t>());
}

// Room is counted in Windows-1252 bytes, one per character, so "é" takes one byte of room even
// though it is two bytes in UTF-8.
std::string ReadBytesText(const Json& value, const std::string& where, std::size_t room) {
  if (!value.is_string()) Fail(where, "expected a text, got " + Shown(value));
  const Windows1252Text text = Windows1252FromUtf8(value.get_ref<const std::string&>());
  if (!text) {
    Fail(where, "the character " + CodePointName(text.refusal->code_point) +
                    " is not in a camera's character set (Windows-1252)");
  }
  const std::string* bytes = &text.bytes;
  if (bytes->size() > room) {
    Fail(where, "at most " + std::to_string(room) + " characters fit, got " +
                    std::to_string(bytes->size()));
  }
  return *bytes;
}

// A named setting and its highest allowed value. The order of each table below fixes which index
// of the result holds that setting.
struct NamedBits {
  std::string_view name;
  unsigned most;
};
constexpr NamedBits kImageSettingNames[] = {
    {"orientation", 1}, {"brightness", 3}, {"anti_flicker", 1}, {"quality", 2}, {"resolution", 1}};
constexpr NamedBits kOptionSettingNames[] = {{"smtp_server_type", 1},
                                             {"time_email", 1},
                                             {"email_authentication", 1},
                                             {"motion_image", 1},
                                             {"user_password", 1}};

// Settings left out of the object stay 0, and any unknown name fails. For example, {"brightness":
// 2} gives choices {0, 2, 0, 0, 0}.
template <std::size_t N>
std::array<int, N> ReadNamedSettings(const Json& value, const std::string& where,
                                     const NamedBits (&names)[N]) {
  std::array<int, N> choices{};
  for (const auto& [key, item] : value.items()) {
    const auto* found = std::find_if(std::begin(names), std::end(names),
                                     [&key = key](const NamedBits& n) { return n.name == key; });
    if (found == std::end(names)) Fail(where + "." + key, "unknown setting");
    choices[static_cast<std::size_t>(found - std::begin(names))] =
        ReadByte(item, where + "." + key, found->most);
  }
  return choices;
}

// The named object form applies to the image flags field; every other flags field is read with the
// option setting names. The number form is checked by ReadByte, so 1.5 and -1 are refused.
std::uint8_t ReadFlags(const Json& value, const std::string& where, const FieldSpec& field) {
  if (value.is_object()) {
    if (field.name == record::kImageFlags.name) {
      const auto c = ReadNamedSettings(value, where, kImageSettingNames);
      return EncodeImageFlags({.orientation = c[0],
                               .brightness = c[1],
                               .anti_flicker = c[2],
                               .quality = c[3],
                               .resolution = c[4]});
    }
    const auto c = ReadNamedSettings(value, where, kOptionSettingNames);
    return EncodeOptionFlags({.smtp_server_type = c[0],
                              .time_email = c[1],
                              .email_authentication = c[2],
                              .motion_image = c[3],
                              .user_password = c[4]});
  }
  if (!value.is_number()) {
    Fail(where,
         "expected a flag byte (0 to 255) or an object of named settings, got " + Shown(value));
  }
  return ReadByte(value, where);
}

// Writes straight into the camera's record bytes through the field's span.
void ReadField(SimulatedCamera& camera, const FieldSpec& field, const Json& value,
               const std::string& where) {
  auto bytes = camera.record.Field(field);
  switch (field.kind) {
    case FieldKind::kMagic:
    case FieldKind::kMac:
      break;  // handled by the caller
    case FieldKind::kNumber:
      bytes[0] = ReadByte(value, where);
      break;
    case FieldKind::kFlags:
      bytes[0] = ReadFlags(value, where, field);
      break;
    case FieldKind::kIpv4: {
      const auto address = value.is_string()
                               ? ParseIpv4Address(value.get_ref<const std::string&>())
                               : std::nullopt;
      if (!address) Fail(where, "expected a dotted IPv4 address, got " + Shown(value));
      std::copy(address->begin(), address->end(), bytes.begin());
      break;
    }
    case FieldKind::kCountedText:
      // The counted text is limited to the slot's room, so StoreSlotText never receives more than
      // fits.
      StoreSlotText(bytes, ReadBytesText(value, where, SlotRoom(field)));
      break;
    case FieldKind::kFixedText:
      StoreFirmware(camera.record, ReadBytesText(value, where, field.width));
      break;
  }
}

// The MAC address is read first, whatever its place in the object, because the record is built
// from it. Fields not given keep their BlankRecord values.
SimulatedCamera ReadCamera(const Json& object, const std::string& where) {
  if (!object.is_object()) Fail(where, "expected an object, got " + Shown(object));
  const auto mac_item = object.find("mac_address");
  if (mac_item == object.end()) Fail(where + ".mac_address", "missing");
  const auto mac =
      mac_item->is_string() ? ParseMacAddress(mac_item->get_ref<const std::string&>()) : std::nullopt;
  if (!mac) {
    Fail(where + ".mac_address",
         "expected six hexadecimal pairs like 02-54-53-00-00-01, got " + Shown(*mac_item));
  }
  SimulatedCamera camera{BlankRecord(*mac), {}};

  for (const auto& [key, value] : object.items()) {
    const std::string field_where = where + "." + key;
    if (key == "mac_address") continue;
    if (key == "passwords") {
      if (!value.is_object()) Fail(field_where, "expected an object, got " + Shown(value));
      for (const auto& [name, text] : value.items()) {
        const auto* found = std::find_if(parameter::kPasswords.begin(), parameter::kPasswords.end(),
                                         [&name = name](const FieldSpec& f) { return f.name == name; });
        if (found == parameter::kPasswords.end())
          Fail(field_where + "." + name, "unknown password");
        camera.passwords[static_cast<std::size_t>(found - parameter::kPasswords.begin())] =
            ReadBytesText(text, field_where + "." + name, SlotRoom(*found));
      }
      continue;
    }
    const auto* field = std::find_if(record::kAll.begin(), record::kAll.end(),
                                     [&key = key](const FieldSpec& f) { return f.name == key; });
    // The magic field is refused as unknown, so a file can never change it.
    if (field == record::kAll.end() || field->kind == FieldKind::kMagic) {
      Fail(field_where, "unknown field");
    }
    ReadField(camera, *field, value, field_where);
  }
  return camera;
}

// Fields appear in the order of record::kAll, and the passwords come last. Flag fields are written
// as plain bytes, so a file read back and written again shows numbers where it had named settings.
Json WriteCamera(const SimulatedCamera& camera) {
  Json object = Json::object();
  const CameraRecord& r = camera.record;
  for (const FieldSpec& field : record::kAll) {
    const auto bytes = r.Field(field);
    switch (field.kind) {
      case FieldKind::kMagic:
        break;
      case FieldKind::kMac:
        object[std::string(field.name)] = FormatMacAddress(bytes.first<6>());
        break;
      case FieldKind::kNumber:
      case FieldKind::kFlags:
        object[std::string(field.name)] = unsigned{bytes[0]};
        break;
      case FieldKind::kIpv4:
        object[std::string(field.name)] = FormatIpAddress(bytes.first<4>());
        break;
      case FieldKind::kCountedText:
        object[std::string(field.name)] = BytesToJsonText(SlotText(bytes));
        break;
      case FieldKind::kFixedText:
        object[std::string(field.name)] = BytesToJsonText(ReadFixedText(bytes));
        break;
    }
  }
  Json passwords = Json::object();
  for (std::size_t i = 0; i < kPasswordCount; ++i) {
    passwords[std::string(parameter::kPasswords[i].name)] = BytesToJsonText(camera.passwords[i]);
  }
  object["passwords"] = std::move(passwords);
  return object;
}

}  // namespace

// Each camera is compared with all earlier ones, so a duplicate is reported at the later index,
// for example cameras[3] against cameras[1]. An empty list gives no cameras.
std::vector<SimulatedCamera> CamerasFromJson(std::string_view text) {
  Json document;
  try {
    document = Json::parse(text);
  } catch (const Json::parse_error& error) {
    throw RecordsError(std::string("not valid JSON: ") + error.what());
  }
  if (!document.is_object()) Fail("top level", "expected an object with a \"cameras\" list");
  // Any top-level key other than "cameras" fails, even when "cameras" is present.
  for (const auto& [key, value] : document.items()) {
    if (key != "cameras") Fail(key, "unknown field");
  }
  const auto list = document.find("cameras");
  if (list == document.end()) Fail("cameras", "missing");
  if (!list->is_array()) Fail("cameras", "expected a list, got " + Shown(*list));

  std::vector<SimulatedCamera> cameras;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const std::string where = "cameras[" + std::to_string(i) + "]";
    cameras.push_back(ReadCamera((*list)[i], where));
    for (std::size_t j = 0; j < i; ++j) {
      if (cameras[j].mac_address() == cameras[i].mac_address()) {
        Fail(where + ".mac_address", FormatMacAddress(cameras[i].mac_address()) +
                                         " is already used by cameras[" + std::to_string(j) + "]");
      }
    }
  }
  return cameras;
}

std::string CamerasToJson(const std::vector<SimulatedCamera>& cameras) {
  Json list = Json::array();
  for (const SimulatedCamera& camera : cameras) list.push_back(WriteCamera(camera));
  Json document = Json::object();
  document["cameras"] = std::move(list);
  // DEL and the C1 controls escaped as the C0 ones are, so the file is safe to print.
  return EscapeJsonControls(document.dump(2)) + "\n";
}

// The whole file is read as raw bytes. Errors, including those from parsing, are prefixed with the
// path, for example "state.json: cameras[0].mac_address: missing".
std::vector<SimulatedCamera> LoadCamerasFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw RecordsError(path + ": cannot open for reading");
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw RecordsError(path + ": cannot read");
  try {
    return CamerasFromJson(text.str());
  } catch (const RecordsError& error) {
    throw RecordsError(path + ": " + error.what());
  }
}

void SaveCamerasFile(const std::string& path, const std::vector<SimulatedCamera>& cameras) {
  // The state holds the cameras' passwords: owner only, and written whole.
  if (const auto problem = WriteFileAtomically(path, CamerasToJson(cameras), FileSecrecy::kSecret)) {
    throw RecordsError(path + ": " + *problem);
  }
}

}  // namespace tessaly::camsim
