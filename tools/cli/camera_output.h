#pragma once

// How the command line shows cameras and datagrams: a table and key/value lines for people,
// JSON for scripts. Every setting is named by its page-table key, the same word as its option.

#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>

#include "protocol/camera_listing.h"
#include "protocol/datagrams.h"
#include "protocol/page_model.h"
#include "protocol/page_table.h"

namespace tessaly::cli {

// One camera as JSON, and a page value as JSON: shared with the window (camera_listing.h).
using ::tessaly::CameraJson;
using ::tessaly::PageValueJson;

// The find table: the columns of kCameraListColumns, padded; with adapters (one text per camera,
// already fit for the terminal), an ADAPTER column last.
std::string CameraTableText(std::span<const CameraRecord> cameras,
                            std::span<const std::string> adapters = {});

// "key: value" lines of every setting, the same keys as CameraJson.
std::string CameraDetailText(const CameraRecord& record, int number);

// The parameter datagram field by field (passwords masked, the keep marker as <keep>), then
// its bytes in hex, 16 to a line with their offset; the characters of a password show as **.
std::string DescribeParameterDatagram(const ParameterDatagram& datagram);

// The bytes as "0000: 56 4F ..." lines; a byte whose hidden flag is set shows as "**".
std::string HexDump(std::span<const std::uint8_t> bytes, std::span<const bool> hidden = {});

}  // namespace tessaly::cli
