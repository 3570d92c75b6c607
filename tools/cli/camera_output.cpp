#include "tools/cli/camera_output.h"

#include <algorithm>
#include <array>
#include <iomanip>
#include <sstream>
#include <vector>

#include "protocol/codecs.h"

namespace tessaly::cli {
namespace {

using nlohmann::json;

// Texts from a camera are 8-bit characters of its code page; JSON wants UTF-8, so each byte
// becomes the character of the same number (Latin-1), which keeps every byte readable.
std::string Utf8FromBytes(std::string_view text) {
  std::string utf8;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      utf8 += c;
    } else {
      utf8 += static_cast<char>(0xC0 | (byte >> 6));
      utf8 += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return utf8;
}

std::string Shown(const json& value) {
  if (value.is_null()) return "-";
  if (value.is_string()) return value.get<std::string>();
  return value.dump();
}

std::string Pad(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

}  // namespace

json PageValueJson(const PageValues& page, const PageEntry& entry) {
  if (entry.is_choice()) {
    const int index = page.*entry.index;
    if (index < 0 || static_cast<std::size_t>(index) >= entry.item_count) return nullptr;
    return std::string(entry.items[static_cast<std::size_t>(index)]);
  }
  const std::string& text = page.*entry.text;
  if (entry.field->kind == FieldKind::kNumber) {
    if (const auto number = ReadDecimal(text)) return *number;
  }
  return Utf8FromBytes(text);
}

json CameraJson(const CameraRecord& record, int number) {
  const PageValues page = PageValuesFromRecord(record);
  json camera = json::object();
  camera["number"] = number;
  for (const PageEntry& entry : kPageTable) {
    if (entry.password) continue;
    camera[std::string(entry.key)] = PageValueJson(page, entry);
  }
  camera["raw"] = {{"network_type", record.Number(record::kNetworkType)},
                   {"image_flags", record.Number(record::kImageFlags)},
                   {"option_flags", record.Number(record::kOptionFlags)}};
  return camera;
}

std::string CameraTableText(std::span<const CameraRecord> cameras) {
  struct Column {
    std::string_view title;
    std::string_view key;
  };
  static constexpr Column kColumns[] = {{"#", "number"},          {"MAC", "mac"},
                                        {"IN USE", "ip-in-use"},  {"DESCRIPTION", "description"},
                                        {"FIRMWARE", "firmware"}, {"NETWORK", "network"}};
  std::vector<std::vector<std::string>> rows;
  rows.emplace_back();
  for (const Column& column : kColumns) rows.back().emplace_back(column.title);
  int number = 1;
  for (const CameraRecord& record : cameras) {
    const json camera = CameraJson(record, number++);
    rows.emplace_back();
    for (const Column& column : kColumns)
      rows.back().push_back(Shown(camera[std::string(column.key)]));
  }
  std::vector<std::size_t> widths(std::size(kColumns), 0);
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
  }
  std::string text;
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      line += i + 1 < row.size() ? Pad(row[i], widths[i] + 2) : row[i];
    }
    text += line + "\n";
  }
  return text;
}

std::string CameraDetailText(const CameraRecord& record, int number) {
  const json camera = CameraJson(record, number);
  std::size_t width = 0;
  for (const auto& [key, value] : camera.items()) width = std::max(width, key.size());
  std::string text = Pad("number:", width + 2) + std::to_string(number) + "\n";
  for (const PageEntry& entry : kPageTable) {
    if (entry.password) continue;
    const std::string key(entry.key);
    text += Pad(key + ":", width + 2) + Shown(camera[key]) + "\n";
  }
  for (const auto& [key, value] : camera["raw"].items()) {
    text += Pad("raw " + key + ":", width + 2) + value.dump() + "\n";
  }
  return text;
}

std::string HexDump(std::span<const std::uint8_t> bytes, std::span<const bool> hidden) {
  std::ostringstream out;
  out << std::uppercase << std::hex << std::setfill('0');
  for (std::size_t at = 0; at < bytes.size(); at += 16) {
    out << std::setw(4) << at << ':';
    for (std::size_t i = at; i < std::min(at + 16, bytes.size()); ++i) {
      if (i < hidden.size() && hidden[i]) {
        out << " **";
      } else {
        out << ' ' << std::setw(2) << static_cast<unsigned>(bytes[i]);
      }
    }
    out << '\n';
  }
  return out.str();
}

std::string DescribeParameterDatagram(const ParameterDatagram& datagram) {
  std::ostringstream out;
  for (const FieldSpec& field : parameter::kAll) {
    const auto bytes = datagram.Field(field);
    out << std::left << std::setw(20) << field.name << std::right << std::setw(4) << field.offset
        << "  ";
    switch (field.kind) {
      case FieldKind::kMagic:
        out << '"' << std::string(bytes.begin(), bytes.end()) << '"';
        break;
      case FieldKind::kMac:
        out << FormatMacAddress(std::span<const std::uint8_t, 6>(bytes.data(), 6));
        break;
      case FieldKind::kIpv4:
        out << FormatIpAddress(std::span<const std::uint8_t, 4>(bytes.data(), 4));
        break;
      case FieldKind::kNumber:
        out << static_cast<unsigned>(bytes[0]);
        break;
      case FieldKind::kFlags: {
        out << "0x" << std::hex << std::uppercase << std::setw(2) << std::setfill('0')
            << static_cast<unsigned>(bytes[0]) << std::dec << std::setfill(' ');
        if (field.name == parameter::kImageFlags.name) {
          const ImageSettings image = DecodeImageFlags(bytes[0]);
          out << " (orientation " << image.orientation << ", brightness " << image.brightness
              << ", anti-flicker " << image.anti_flicker << ", quality " << image.quality
              << ", resolution " << image.resolution << ')';
        } else {
          const OptionSettings options = DecodeOptionFlags(bytes[0]);
          out << " (smtp-by " << options.smtp_server_type << ", time-email " << options.time_email
              << ", email-auth " << options.email_authentication << ", motion-image "
              << options.motion_image << ", user-password " << options.user_password << ')';
        }
        break;
      }
      case FieldKind::kCountedText: {
        const bool secret =
            std::any_of(parameter::kPasswords.begin(), parameter::kPasswords.end(),
                        [&](const FieldSpec& p) { return p.offset == field.offset; });
        if (bytes[0] == kKeepMarker) {
          out << "<keep>";
        } else if (secret) {
          out << "<new, " << static_cast<unsigned>(bytes[0]) << " characters>";
        } else {
          out << '"' << ReadCountedText(bytes) << '"';
        }
        break;
      }
      case FieldKind::kFixedText:
        out << '"' << ReadFixedText(bytes) << '"';
        break;
    }
    out << '\n';
  }
  std::array<bool, kParameterDatagramSize> hidden{};
  for (const FieldSpec& password : parameter::kPasswords) {
    const std::uint8_t length = datagram.bytes()[password.offset];
    if (length == kKeepMarker) continue;
    for (std::size_t i = 1; i <= length && i < password.width; ++i)
      hidden[password.offset + i] = true;
  }
  out << '\n' << HexDump(datagram.bytes(), hidden);
  return out.str();
}

}  // namespace tessaly::cli
