#pragma once

// How the command line shows cameras and datagrams: a table and key/value lines for people,
// JSON for scripts. Every setting is named by its page-table key, the same word as its option.

#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>

#include "protocol/datagrams.h"
#include "protocol/page_model.h"
#include "protocol/page_table.h"

namespace tessaly::cli {

// One camera: "number" (its place in the search, from 1), every setting a record carries by its
// key (radio groups by their item word, null when the record's value is none of them; the three
// number fields as numbers; addresses and texts as strings), and "raw" with the three packed
// bytes as the record holds them. Passwords are never in a record, so never here.
nlohmann::json CameraJson(const CameraRecord& record, int number);

// The find table: number, MAC, address in use, description, firmware, network type.
std::string CameraTableText(std::span<const CameraRecord> cameras);

// "key: value" lines of every setting, the same keys as CameraJson.
std::string CameraDetailText(const CameraRecord& record, int number);

// A page value as the command line shows it: an item word, a number or a text.
nlohmann::json PageValueJson(const PageValues& page, const PageEntry& entry);

// The parameter datagram field by field (passwords masked, the keep marker as <keep>), then
// its bytes in hex, 16 to a line with their offset; the characters of a password show as **.
std::string DescribeParameterDatagram(const ParameterDatagram& datagram);

// The bytes as "0000: 56 4F ..." lines; a byte whose hidden flag is set shows as "**".
std::string HexDump(std::span<const std::uint8_t> bytes, std::span<const bool> hidden = {});

}  // namespace tessaly::cli
