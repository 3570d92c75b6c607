#pragma once

// A list of found cameras as text for other programs: the columns the window copies and exports
// and tessaly-cli prints (number, MAC, address in use, description, firmware, network type),
// and every setting of a camera as JSON under its page-table key. One definition for the window
// and the command line, so both name and order things alike.

#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/datagrams.h"
#include "protocol/page_model.h"
#include "protocol/page_table.h"

namespace tessaly {

struct CameraListColumn {
  std::string_view title;  // heading of the text forms
  std::string_view key;    // "number" or a page-table key, as in CameraJson
};

inline constexpr std::array<CameraListColumn, 6> kCameraListColumns{{{"#", "number"},
                                                                     {"MAC", "mac"},
                                                                     {"IN USE", "ip-in-use"},
                                                                     {"DESCRIPTION", "description"},
                                                                     {"FIRMWARE", "firmware"},
                                                                     {"NETWORK", "network"}}};

// A page value as text in the program's 8-bit characters: an item word, a number or a text;
// nullopt for a radio group whose value is none of its items.
std::optional<std::string> PageValueText(const PageValues& page, const PageEntry& entry);

// JSON text for a file, a script or a terminal: indented by two, never throwing on a text that
// is not UTF-8 (such a byte becomes U+FFFD; every text the program makes is UTF-8 already), with
// DEL and the C1 controls escaped like the C0 ones, so printing it drives no terminal.
std::string DumpJson(const nlohmann::json& value);

// A cell for a spreadsheet: one that starts with '=', '+', '-', '@', a tab or a carriage return
// would be read as a formula (or lose its first character and then be one), so it gets a leading
// apostrophe. A lone "-" (the lists' "no value") is left as it is. Camera texts come from the
// network, so both the CSV file and the clipboard's list pass every cell through here.
std::string GuardFormula(std::string cell);

// A page value as JSON: an item word (null when none), a number, or a text in UTF-8 (the
// camera's Windows-1252 converted by base/windows1252.h).
nlohmann::json PageValueJson(const PageValues& page, const PageEntry& entry);

// One camera: "number" (its place in the search, from 1), every setting a record carries by its
// key, and "raw" with the three packed bytes as the record holds them. Passwords are never in a
// record, so never here.
nlohmann::json CameraJson(const CameraRecord& record, int number);

// The cells of the list's columns for the camera numbered `number`, in 8-bit characters; "-"
// where a value is none of its choices.
std::vector<std::string> CameraListCells(const CameraRecord& record, int number);

// The list as the clipboard takes it: a heading line, then one line per camera, cells separated
// by tabs, every line ending in '\n', 8-bit characters. Every cell passes GuardFormula, since the
// list is meant for pasting into a spreadsheet; then a tab or line break inside it becomes a
// space, so each camera stays on one line.
std::string CameraListTabText(std::span<const CameraRecord> cameras);

// The list as a CSV file (RFC 4180): the same heading and cells in UTF-8 (the camera's
// Windows-1252 read as such), quoted where needed, lines ending in CR LF, every cell through
// GuardFormula.
std::string CameraListCsv(std::span<const CameraRecord> cameras);

// The list as a JSON file: an array of CameraJson, the same as tessaly-cli find --json, written
// by DumpJson.
std::string CameraListJson(std::span<const CameraRecord> cameras);

// The list as an exported file named with this extension (".json", ".csv", any case, as UTF-8):
// JSON for ".json", CSV for anything else.
std::string CameraListFile(std::span<const CameraRecord> cameras, std::string_view extension);

// "http://" and the address the camera uses; nothing for an address no browser should be sent
// to (0.x.x.x, loopback, multicast and above).
std::optional<std::string> CameraWebPage(const CameraRecord& record);

// What resting the pointer on a camera's row shows: its MAC address, address in use and firmware,
// in 8-bit characters.
std::string CameraRowHint(const CameraRecord& record);

}  // namespace tessaly
