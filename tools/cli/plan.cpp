/*
 * Turns a plan text into one PlanRow per camera. ReadPlan tells CSV from JSON by the first
 * non-blank character, drops a byte order mark and hands the text to ReadCsv or ReadJson. Both
 * send every key and cell through one RowBuilder, which classifies keys, checks MACs across the
 * whole plan and adds values to each row's SettingsChange. Per row the builder is called in the
 * order Start, Mac, Value for each cell, Finish. ReadPlanFile bounds the file size, reads the file
 * and puts the path in front of any PlanError.
 */
#include "tools/cli/plan.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "base/terminal_text.h"
#include "protocol/codecs.h"

namespace tessaly::cli {
namespace {

using nlohmann::json;

// Far more than thousands of cameras take; a bigger file is no plan.
constexpr std::uintmax_t kMostPlanBytes = 16 * 1024 * 1024;
// Stripped both before detection and before parsing, so neither sees it in front of the first key
// or the opening bracket.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kMacKey = "mac";

std::string_view WithoutByteOrderMark(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  return text;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

// A key as a message shows it: quoted, with any control character escaped.
std::string Quoted(std::string_view key) {
  return "\"" + EscapeForTerminal(key) + "\"";
}

// Keys `show --json` prints that no one can set: accepted and ignored.
bool IsReadOnlyKey(std::string_view key) {
  // These two are caught by name before the page table is consulted.
  if (key == "number" || key == "raw") return true;
  const PageEntry* entry = FindPageEntry(key);
  // The MAC is excluded so it counts as a key of its own, never as read-only, even if its page
  // entry is not editable.
  return entry != nullptr && !entry->editable && key != kMacKey;
}

// Builds the rows of one plan, whatever its format: every cell goes through here.
class RowBuilder {
 public:
  RowBuilder(Plan& plan, const PlanReading& reading) : plan_(plan), reading_(reading) {}

  // What a key means, checked once per column (CSV) or per key (JSON): a setting, the MAC, a key
  // to ignore, or an unknown one (noted). A password key stops the plan.
  const PageEntry* Setting(const std::string& key, const std::string& where) {
    // The MAC and read-only keys return before the lookup, so they are neither noted as unknown
    // nor tested as passwords.
    if (key == kMacKey || IsReadOnlyKey(key)) return nullptr;
    const PageEntry* entry = FindPageEntry(key);
    if (entry != nullptr && entry->password) {
      throw PlanError(where + Quoted(key) +
                      ": passwords are never read from a file; give them with --password or "
                      "--password-stdin");
    }
    if (entry == nullptr) {
      // Each unknown key is noted once: a JSON key that recurs in three cameras appears in
      // unknown_keys a single time.
      if (std::find(plan_.unknown_keys.begin(), plan_.unknown_keys.end(), key) ==
          plan_.unknown_keys.end()) {
        plan_.unknown_keys.push_back(key);
      }
      return nullptr;
    }
    // Compared by address: entries point into the page table, so one setting has one pointer.
    for (const PageEntry* skipped : reading_.leave_out) {
      if (skipped == entry) return nullptr;
    }
    return entry;
  }

  // emplace_back may move the rows, so a PlanRow reference is good only until the next Start; the
  // readers finish each row before starting another. mac_seen_ is reset so that Finish judges this
  // row alone.
  PlanRow& Start(std::string where) {
    PlanRow& row = plan_.rows.emplace_back();
    row.where = std::move(where);
    row.change = std::make_unique<SettingsChange>();
    mac_seen_ = false;
    return row;
  }

  void Mac(PlanRow& row, const std::optional<std::string>& text) {
    // Without need_mac the MAC is not even parsed, and row.mac stays zero.
    if (!reading_.need_mac) return;
    if (!text || text->empty()) throw PlanError(row.where + ": no MAC address in column \"mac\"");
    // Surrounding blanks are trimmed before parsing, but the message quotes the cell as given.
    const auto mac = ParseMacAddress(Trimmed(*text));
    if (!mac) {
      throw PlanError(row.where + ", column \"mac\": " + Quoted(*text) +
                      " is not a MAC address like 02-54-53-00-00-01");
    }
    const auto [earlier, fresh] = macs_.emplace(*mac, row.where);
    if (!fresh) {
      throw PlanError(row.where + ": camera " + FormatMacAddress(*mac) + " is already in " +
                      earlier->second);
    }
    row.mac = *mac;
    mac_seen_ = true;
  }

  void Value(PlanRow& row, const PageEntry& entry, std::string_view value) {
    if (auto problem = row.change->Add(entry, value)) {
      // SettingsChange names the option ("--ip: ..."); a plan names its column.
      const std::string option = "--" + std::string(entry.key) + ": ";
      if (problem->starts_with(option)) problem->erase(0, option.size());
      throw PlanError(row.where + ", column " + Quoted(entry.key) + ": " + *problem);
    }
  }

  // Only a JSON camera without a "mac" key can reach this throw: a CSV plan that needs MACs must
  // have the column, and Mac throws on an empty cell.
  void Finish(PlanRow& row) const {
    if (reading_.need_mac && !mac_seen_) {
      throw PlanError(row.where + ": no MAC address (key \"mac\")");
    }
  }

 private:
  Plan& plan_;
  const PlanReading& reading_;
  // Shared by all rows of one reading, so duplicate MACs are caught across the plan.
  std::map<MacAddress, std::string> macs_;
  bool mac_seen_ = false;
};

// RFC 4180: cells separated by commas, records by CR LF (a lone LF too); a quoted cell may hold
// commas, line breaks and doubled quotes.
struct CsvRecord {
  int line = 0;  // where the record starts, from 1
  std::vector<std::string> cells;
};

// Scans once, cell by cell. line counts every LF, even inside quoted cells, so each record keeps
// the line it starts on, and skipped blank lines still advance the count.
std::vector<CsvRecord> SplitCsv(std::string_view text) {
  std::vector<CsvRecord> records;
  int line = 1;
  std::size_t at = 0;
  while (at < text.size()) {
    CsvRecord record{line, {}};
    std::string cell;
    bool record_ends = false;
    while (!record_ends) {
      // A quoted cell runs to its closing quote, across commas and line breaks.
      if (at < text.size() && text[at] == '"') {
        const int opened = line;
        ++at;
        for (;;) {
          if (at >= text.size()) {
            throw PlanError("line " + std::to_string(opened) +
                            ": a quoted cell is not closed before the end of the file");
          }
          const char c = text[at++];
          if (c == '"') {
            // A doubled quote stands for one: "a""b" gives a"b.
            if (at < text.size() && text[at] == '"') {
              cell += '"';
              ++at;
              continue;
            }
            break;
          }
          if (c == '\n') ++line;
          cell += c;
        }
        // After the closing quote only a comma, an LF, a CR LF, a CR that ends the file, or the
        // end itself may follow; "x"y throws.
        if (at < text.size() && text[at] != ',' && text[at] != '\n' &&
            !(text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') &&
            !(text[at] == '\r' && at + 1 == text.size())) {
          throw PlanError("line " + std::to_string(line) + ", cell " +
                          std::to_string(record.cells.size() + 1) +
                          ": text after the closing quote");
        }
      } else {
        // An unquoted cell runs to a comma or an LF; a CR is dropped only before an LF or at the
        // end of the text and kept anywhere else.
        while (at < text.size() && text[at] != ',' && text[at] != '\n') {
          if (text[at] == '"') {
            throw PlanError("line " + std::to_string(line) + ", cell " +
                            std::to_string(record.cells.size() + 1) +
                            ": a quote inside a cell that does not start with one");
          }
          if (text[at] == '\r' && (at + 1 == text.size() || text[at + 1] == '\n')) {
            ++at;
            continue;
          }
          cell += text[at++];
        }
      }
      record.cells.push_back(std::move(cell));
      cell.clear();
      // Skips the CR after a quoted cell; an unquoted cell has already dropped its CR.
      if (at < text.size() && text[at] == '\r') ++at;
      if (at >= text.size() || text[at] == '\n') {
        record_ends = true;
        if (at < text.size()) {
          ++at;
          ++line;
        }
      } else {
        ++at;  // the comma; at the very end it leaves one empty cell, made next round
      }
    }
    // A blank line is no record.
    if (record.cells.size() == 1 && Trimmed(record.cells[0]).empty()) continue;
    records.push_back(std::move(record));
  }
  return records;
}

void ReadCsv(std::string_view text, const PlanReading& reading, Plan& plan) {
  const std::vector<CsvRecord> records = SplitCsv(text);
  // An empty or all-blank text yields no records.
  if (records.empty()) throw PlanError("the plan is empty: no header row");
  const CsvRecord& header = records.front();
  // A single header cell holding ';' means another separator was used, so the message says so
  // rather than reporting one odd key.
  if (header.cells.size() == 1 && header.cells[0].find(';') != std::string::npos) {
    throw PlanError("line 1: the header has no commas (columns must be separated by commas)");
  }
  RowBuilder builder(plan, reading);
  std::vector<std::string> keys;
  std::vector<const PageEntry*> entries;
  int mac_column = -1;
  // Each header cell is classified once. entries runs parallel to keys and holds null for the MAC,
  // read-only, unknown and left-out columns.
  for (const std::string& cell : header.cells) {
    const std::string key = Trimmed(cell);
    const std::string where = "line " + std::to_string(header.line) + ", column ";
    if (key.empty()) {
      throw PlanError(where + std::to_string(keys.size() + 1) + ": the header cell is empty");
    }
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) {
      throw PlanError(where + Quoted(key) + ": given twice");
    }
    // The MAC column is found by its exact trimmed key.
    if (key == kMacKey) mac_column = static_cast<int>(keys.size());
    keys.push_back(key);
    entries.push_back(builder.Setting(key, where));
  }
  if (reading.need_mac && mac_column < 0) {
    throw PlanError("line 1: the header has no \"mac\" column");
  }
  for (std::size_t r = 1; r < records.size(); ++r) {
    const CsvRecord& record = records[r];
    PlanRow& row = builder.Start("line " + std::to_string(record.line));
    // Every record must have exactly the header's cell count, so a stray comma fails its line.
    if (record.cells.size() != keys.size()) {
      throw PlanError(row.where + ": " + std::to_string(record.cells.size()) +
                      " cells, the header " + std::to_string(keys.size()));
    }
    // Called even when need_mac is false; Mac then returns at once.
    if (mac_column >= 0) builder.Mac(row, record.cells[static_cast<std::size_t>(mac_column)]);
    for (std::size_t c = 0; c < keys.size(); ++c) {
      // An empty cell leaves the setting alone.
      if (entries[c] != nullptr && !record.cells[c].empty()) {
        // Only a truly empty cell leaves the setting alone; a blank one reaches Value untrimmed.
        builder.Value(row, *entries[c], record.cells[c]);
      }
    }
    builder.Finish(row);
  }
}

// Setting is called for every key, the MAC included, so password keys stop the plan and unknown
// ones are noted whatever their value.
void ReadJsonCamera(const json& camera, std::string where, RowBuilder& builder) {
  if (!camera.is_object()) throw PlanError(where + ": not an object of settings");
  PlanRow& row = builder.Start(std::move(where));
  const std::string at = row.where + ", key ";
  for (const auto& [key, value] : camera.items()) {
    const PageEntry* entry = builder.Setting(key, at);
    if (key == kMacKey) {
      // A MAC that is not a string counts as missing.
      builder.Mac(row, value.is_string() ? std::optional(value.get<std::string>()) : std::nullopt);
      continue;
    }
    // Null, unknown, read-only and left-out keys are skipped before the value's type is looked at.
    if (entry == nullptr || value.is_null()) continue;
    if (value.is_string()) {
      builder.Value(row, *entry, value.get<std::string>());
    } else if (value.is_number_integer()) {
      // A whole number is checked as its decimal text, e.g. 8080 as "8080"; booleans, fractions,
      // arrays and objects are refused below.
      builder.Value(row, *entry, value.dump());
    } else {
      throw PlanError(at + Quoted(key) + ": " + value.type_name() +
                      " is no value for it (a text, a whole number or null)");
    }
  }
  builder.Finish(row);
}

void ReadJson(std::string_view text, const PlanReading& reading, Plan& plan) {
  json document;
  try {
    // Parses from the view's iterators, so the text need not end in a null byte.
    document = json::parse(text.begin(), text.end());
  } catch (const json::exception& error) {
    // A syntax error, or a number too large for any value (out of range).
    throw PlanError(std::string("not valid JSON: ") + error.what());
  }
  RowBuilder builder(plan, reading);
  // It starts with '{' or '[' (DetectPlanFormat): one camera, or an array of them.
  if (document.is_object()) {
    ReadJsonCamera(document, "camera 1", builder);
  } else {
    // An empty array adds no row, and ReadPlan then refuses the plan.
    for (std::size_t i = 0; i < document.size(); ++i) {
      ReadJsonCamera(document[i], "camera " + std::to_string(i + 1), builder);
    }
  }
}

}  // namespace

// Works on its own copy of the view; ReadPlan strips the mark again for the reader.
PlanFormat DetectPlanFormat(std::string_view text) {
  text = WithoutByteOrderMark(text);
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return !text.empty() && (text.front() == '[' || text.front() == '{') ? PlanFormat::kJson
                                                                       : PlanFormat::kCsv;
}

// An empty text counts as CSV and fails for having no header.
Plan ReadPlan(std::string_view text, const PlanReading& reading) {
  Plan plan;
  plan.format = DetectPlanFormat(text);
  text = WithoutByteOrderMark(text);
  if (plan.format == PlanFormat::kJson) {
    ReadJson(text, reading, plan);
  } else {
    ReadCsv(text, reading, plan);
  }
  // Catches a CSV with only a header and an empty JSON array.
  if (plan.rows.empty()) throw PlanError("the plan names no camera");
  return plan;
}

Plan ReadPlanFile(const std::string& path, const PlanReading& reading) {
  // The name is UTF-8, as every argument is; the path takes it as such on every system.
  const std::filesystem::path file(std::u8string(path.begin(), path.end()));
  std::error_code error;
  // A size error, as for a pipe, is not fatal: the buffer below starts empty and the byte loop
  // reads everything.
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (!error && size > kMostPlanBytes) {
    throw PlanError(path + ": larger than " + std::to_string(kMostPlanBytes / (1024 * 1024)) +
                    " MB, no plan");
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) throw PlanError(path + ": cannot be opened for reading");
  // The known size is read in one go; gcount trims the text if the file shrank.
  std::string text(static_cast<std::size_t>(error ? 0 : size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  // A pipe or a file that grew: read on.
  for (char c; in.get(c) && text.size() <= kMostPlanBytes;) text += c;
  // bad() marks a failed read; reaching the end sets only eof and fail.
  if (in.bad()) throw PlanError(path + ": cannot be read");
  // The byte loop stops one byte past the limit, so a stream that is too long is caught here.
  if (text.size() > kMostPlanBytes) throw PlanError(path + ": too large, no plan");
  try {
    return ReadPlan(text, reading);
  } catch (const PlanError& problem) {
    // Every reading error is rethrown with the path in front.
    throw PlanError(path + ": " + problem.what());
  }
}

}  // namespace tessaly::cli
