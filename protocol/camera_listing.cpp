/*
 * Turns camera records into lists. Each record becomes PageValues, read through kPageTable
 * entries; rows follow kCameraListColumns and are numbered from 1. Output is tab text, CSV or
 * JSON. Cells are guarded against spreadsheet formulas, and CSV and JSON text is converted from
 * Windows-1252 to UTF-8. Also builds a camera's web address and a row hint.
 */
#include "protocol/camera_listing.h"

#include "base/terminal_text.h"
#include "base/windows1252.h"

namespace tessaly {

namespace {

using nlohmann::json;

// Tabs and line breaks become spaces so a cell cannot split its tab-separated row.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

// The formula guard runs first, so an added apostrophe sits inside any quotes. Only cells with a
// comma, quote, CR or LF are quoted, with inner quotes doubled: a"b becomes "a""b".
std::string CsvCell(std::string cell) {
  cell = GuardFormula(std::move(cell));
  if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
  std::string quoted = "\"";
  for (char c : cell) {
    if (c == '"') quoted.push_back('"');
    quoted.push_back(c);
  }
  return quoted + '"';
}

}  // namespace

// Entries point to members of PageValues. A choice entry's index member picks from items, and an
// index outside 0..item_count-1 gives nothing; a text entry returns its member as is.
std::optional<std::string> PageValueText(const PageValues& page, const PageEntry& entry) {
  if (entry.is_choice()) {
    const int index = page.*entry.index;
    if (index < 0 || static_cast<std::size_t>(index) >= entry.item_count) return std::nullopt;
    return std::string(entry.items[static_cast<std::size_t>(index)]);
  }
  return page.*entry.text;
}

std::string DumpJson(const json& value) {
  // Two-space indent, non-ASCII kept as it is, and bytes that are not valid UTF-8 replaced rather
  // than throwing.
  return EscapeJsonControls(value.dump(2, ' ', false, json::error_handler_t::replace));
}

std::string GuardFormula(std::string cell) {
  if (cell.empty()) return cell;
  const char first = cell[0];
  // "=1+1" becomes "'=1+1" and "-5" becomes "'-5", but a lone "-" stays, since it is kept as the
  // missing-value mark.
  const bool formula = first == '=' || first == '+' || first == '@' || first == '\t' ||
                       first == '\r' || (first == '-' && cell.size() > 1);
  if (formula) cell.insert(cell.begin(), '\'');
  return cell;
}

json PageValueJson(const PageValues& page, const PageEntry& entry) {
  const std::optional<std::string> text = PageValueText(page, entry);
  if (!text) return nullptr;
  // A number field that ReadDecimal reads becomes a JSON number; any other text, or a number that
  // fails to read, stays a string.
  if (entry.is_text() && entry.field->kind == FieldKind::kNumber) {
    if (const auto number = ReadDecimal(*text)) return *number;
  }
  return Utf8FromWindows1252(*text);
}

json CameraJson(const CameraRecord& record, int number) {
  const PageValues page = PageValuesFromRecord(record);
  json camera = json::object();
  camera["number"] = number;
  for (const PageEntry& entry : kPageTable) {
    // Password entries are never written to the list.
    if (entry.password) continue;
    camera[std::string(entry.key)] = PageValueJson(page, entry);
  }
  camera["raw"] = {{"network_type", record.Number(record::kNetworkType)},
                   {"image_flags", record.Number(record::kImageFlags)},
                   {"option_flags", record.Number(record::kOptionFlags)}};
  return camera;
}

std::vector<std::string> CameraListCells(const CameraRecord& record, int number) {
  const PageValues page = PageValuesFromRecord(record);
  std::vector<std::string> cells;
  for (const CameraListColumn& column : kCameraListColumns) {
    if (column.key == "number") {
      cells.push_back(std::to_string(number));
      continue;
    }
    // Every other column key is expected in the page table: FindPageEntry's result is dereferenced
    // unchecked. A missing value shows as "-".
    cells.push_back(PageValueText(page, *FindPageEntry(column.key)).value_or("-"));
  }
  return cells;
}

std::string CameraListTabText(std::span<const CameraRecord> cameras) {
  std::string text;
  for (const CameraListColumn& column : kCameraListColumns) {
    // Comparing addresses picks the last column, which ends the line; the others end with a tab.
    text += std::string(column.title) + (&column == &kCameraListColumns.back() ? "\n" : "\t");
  }
  int number = 1;
  for (const CameraRecord& record : cameras) {
    const std::vector<std::string> cells = CameraListCells(record, number++);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      // Tab text keeps the cells' Windows-1252 bytes, only guarded and flattened.
      text += OneLine(GuardFormula(cells[i])) + (i + 1 == cells.size() ? "\n" : "\t");
    }
  }
  return text;
}

std::string CameraListCsv(std::span<const CameraRecord> cameras) {
  std::string text;
  for (const CameraListColumn& column : kCameraListColumns) {
    text +=
        CsvCell(std::string(column.title)) + (&column == &kCameraListColumns.back() ? "\r\n" : ",");
  }
  int number = 1;
  for (const CameraRecord& record : cameras) {
    const std::vector<std::string> cells = CameraListCells(record, number++);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      // CSV rows end with CRLF, and each cell is converted to UTF-8 before quoting.
      text += CsvCell(Utf8FromWindows1252(cells[i])) + (i + 1 == cells.size() ? "\r\n" : ",");
    }
  }
  return text;
}

std::string CameraListJson(std::span<const CameraRecord> cameras) {
  json list = json::array();
  int number = 1;
  for (const CameraRecord& record : cameras) list.push_back(CameraJson(record, number++));
  return DumpJson(list) + "\n";
}

std::string CameraListFile(std::span<const CameraRecord> cameras, std::string_view extension) {
  std::string lower(extension);
  // The extension is compared ignoring ASCII case, so ".JSON" gives JSON; anything else, including
  // an empty extension, gives CSV.
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return lower == ".json" ? CameraListJson(cameras) : CameraListCsv(cameras);
}

std::optional<std::string> CameraWebPage(const CameraRecord& record) {
  const Ipv4Address address = record.Address(record::kUsedIpAddress);
  // Never the machine itself or an address that names no single host.
  if (address[0] == 0 || address[0] == 127 || address[0] >= 224) return std::nullopt;
  return "http://" + FormatIpAddress(address);
}

std::string CameraRowHint(const CameraRecord& record) {
  const PageValues page = PageValuesFromRecord(record);
  // Three lines, for MAC address, IP address and firmware version, in that order.
  return "MAC Address: " + page.mac_address + "\nIP Address: " + page.used_ip_address +
         "\nFirmware Version: " + page.firmware_version;
}

}  // namespace tessaly
