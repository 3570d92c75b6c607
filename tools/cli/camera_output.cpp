/*
 * Turns camera records and parameter datagrams into terminal text. It builds an aligned camera
 * table and a detail view with one key per line. It also decodes a parameter datagram field by
 * field and follows it with a hex dump whose password bytes are masked. Camera texts are escaped
 * or converted from Windows-1252 before printing, and column widths count UTF-8 characters rather
 * than bytes.
 */
#include "tools/cli/camera_output.h"

#include <algorithm>
#include <array>
#include <iomanip>
#include <sstream>
#include <vector>

#include "base/terminal_text.h"
#include "protocol/codecs.h"

namespace tessaly::cli {
namespace {

using nlohmann::json;

// A value for the terminal: camera texts may carry control characters.
std::string Shown(const json& value) {
  // Null shows as "-" and strings are escaped; numbers, booleans and other values print as their
  // JSON text.
  if (value.is_null()) return "-";
  if (value.is_string()) return EscapeForTerminal(value.get<std::string>());
  return value.dump();
}

// Characters of UTF-8 text, for lining columns up.
std::size_t Width(std::string_view utf8) {
  return static_cast<std::size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string Pad(std::string text, std::size_t width) {
  const std::size_t shown = Width(text);
  // Text already wider than width is left as it is, never cut.
  if (shown < width) text.append(width - shown, ' ');
  return text;
}

}  // namespace

std::string CameraTableText(std::span<const CameraRecord> cameras,
                            std::span<const std::string> adapters) {
  const bool with_adapters = !adapters.empty();
  std::vector<std::vector<std::string>> rows;
  // The first row is the header, so the widths also cover the titles.
  rows.emplace_back();
  for (const CameraListColumn& column : kCameraListColumns) rows.back().emplace_back(column.title);
  if (with_adapters) rows.back().emplace_back("ADAPTER");
  for (std::size_t i = 0; i < cameras.size(); ++i) {
    rows.emplace_back();
    for (const std::string& cell : CameraListCells(cameras[i], static_cast<int>(i) + 1))
      rows.back().push_back(TerminalTextFromWindows1252(cell));
    // A camera beyond the end of the adapter list gets an empty adapter cell.
    if (with_adapters) rows.back().push_back(i < adapters.size() ? adapters[i] : std::string());
  }
  std::vector<std::size_t> widths(rows.front().size(), 0);
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], Width(row[i]));
  }
  std::string text;
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      // Every column but the last is padded to its width plus two, so columns are two spaces apart
      // and lines carry no trailing blanks.
      line += i + 1 < row.size() ? Pad(row[i], widths[i] + 2) : row[i];
    }
    text += line + "\n";
  }
  return text;
}

std::string CameraDetailText(const CameraRecord& record, int number) {
  const json camera = CameraJson(record, number);
  std::size_t width = 0;
  // The label width comes from the longest key in the camera's JSON, including keys not printed
  // below.
  for (const auto& [key, value] : camera.items()) width = std::max(width, key.size());
  std::string text = Pad("number:", width + 2) + std::to_string(number) + "\n";
  for (const PageEntry& entry : kPageTable) {
    // Password entries are left out of the details altogether.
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
  // Sixteen bytes a line, each line led by its offset as four hex digits; for example, 20 bytes
  // give the lines "0000:" and "0010:".
  for (std::size_t at = 0; at < bytes.size(); at += 16) {
    out << std::setw(4) << at << ':';
    for (std::size_t i = at; i < std::min(at + 16, bytes.size()); ++i) {
      // Where hidden is shorter than bytes, the bytes past its end are shown.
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
    // The name is left-aligned in 20 columns and the offset right-aligned in 4, in decimal because
    // each kFlags case restores std::dec.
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
        // std::dec and a space fill are restored so the later offsets and numbers do not print in
        // hex with zero padding.
        out << "0x" << std::hex << std::uppercase << std::setw(2) << std::setfill('0')
            << static_cast<unsigned>(bytes[0]) << std::dec << std::setfill(' ');
        // Each radio group packed into the byte, by its option name, as the page table has it.
        const ImageSettings image = DecodeImageFlags(bytes[0]);
        const OptionSettings options = DecodeOptionFlags(bytes[0]);
        const char* separator = " (";
        for (const PageEntry& entry : kPageTable) {
          // Every choice entry stored in this field is listed; its index is read through the
          // member pointer, from the image or the option decoding of the same byte.
          if (!entry.is_choice() || entry.field->name != field.name) continue;
          const int index =
              entry.image_bits != nullptr ? image.*entry.image_bits : options.*entry.option_bits;
          out << separator << entry.key << ' ' << index;
          separator = ", ";
        }
        out << ')';
        break;
      }
      case FieldKind::kCountedText: {
        const bool secret =
            std::any_of(parameter::kPasswords.begin(), parameter::kPasswords.end(),
                        [&](const FieldSpec& p) { return p.offset == field.offset; });
        // The keep marker in the count byte means the text stays unchanged; a new password shows
        // only its length.
        if (bytes[0] == kKeepMarker) {
          out << "<keep>";
        } else if (secret) {
          out << "<new, " << static_cast<unsigned>(bytes[0]) << " characters>";
        } else {
          out << '"' << TerminalTextFromWindows1252(ReadCountedText(bytes)) << '"';
        }
        break;
      }
      case FieldKind::kFixedText:
        out << '"' << TerminalTextFromWindows1252(ReadFixedText(bytes)) << '"';
        break;
    }
    out << '\n';
  }
  std::array<bool, kParameterDatagramSize> hidden{};
  for (const FieldSpec& password : parameter::kPasswords) {
    const std::size_t length = datagram.TextLength(password);
    // Bytes 1 to length after each password's offset are masked. Byte 0, the count, stays visible.
    // For example, a 5-character password hides offset+1 through offset+5.
    for (std::size_t i = 1; i <= length; ++i) hidden[password.offset + i] = true;
  }
  out << '\n' << HexDump(datagram.bytes(), hidden);
  return out.str();
}

}  // namespace tessaly::cli
