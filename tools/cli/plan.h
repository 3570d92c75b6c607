#pragma once

// A site plan: settings for many cameras, one camera per row, read from a CSV file (a header row
// of setting keys, a "mac" column) or from JSON (an array of objects with the same keys, as
// `show --json` and `find --json` print them, or one such object). Every value is checked as
// `set` checks its options before anything goes on the network.

#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/datagrams.h"
#include "protocol/page_table.h"
#include "tools/cli/settings_change.h"

namespace tessaly::cli {

// What is wrong with a plan: names the line (CSV) or the camera (JSON) and the column.
class PlanError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class PlanFormat { kCsv, kJson };

// Told apart by content: after an optional UTF-8 byte order mark and white space, JSON starts
// with '[' or '{', which no setting key does.
PlanFormat DetectPlanFormat(std::string_view text);

struct PlanRow {
  std::string where;  // "line 3" (CSV) or "camera 2" (JSON), for messages
  MacAddress mac{};   // zero when the reading does not need one
  std::unique_ptr<SettingsChange> change;
};

struct Plan {
  PlanFormat format = PlanFormat::kCsv;
  std::vector<PlanRow> rows;
  // Columns or keys that name no setting, in the order first met.
  std::vector<std::string> unknown_keys;
};

struct PlanReading {
  // Each row must name its camera by a "mac" column; otherwise the MAC is not read at all.
  bool need_mac = true;
  // Settings skipped as if their cells were empty.
  std::span<const PageEntry* const> leave_out;
};

// Reads a plan. Empty cells (CSV) and null values (JSON) leave that setting alone; an empty JSON
// text is an empty text. Keys that `show --json` prints but nobody can set (number, raw, ip-in-use,
// firmware) are ignored. Throws PlanError for text that cannot be read, a missing or bad MAC, a
// MAC given twice, a value the setting cannot take, and any password column (passwords never come
// from a file).
Plan ReadPlan(std::string_view text, const PlanReading& reading = {});

// ReadPlan of a file's content; PlanError names the file when it cannot be read.
Plan ReadPlanFile(const std::string& path, const PlanReading& reading = {});

}  // namespace tessaly::cli
