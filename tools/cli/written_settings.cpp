/*
 * Predicts the record a camera should hold after a parameter datagram, and lists setting by
 * setting where two records' page values differ; both walk the shared field and page tables.
 */
#include "tools/cli/written_settings.h"

#include <algorithm>

#include "protocol/camera_listing.h"
#include "protocol/page_model.h"

namespace tessaly::cli {
namespace {

// Null shows as "-", a string bare, and any other JSON value as its dump text, so both records are
// compared as the same kind of text.
std::string ValueText(const PageValues& page, const PageEntry& entry) {
  const nlohmann::json value = PageValueJson(page, entry);
  if (value.is_null()) return "-";
  if (value.is_string()) return value.get<std::string>();
  return value.dump();
}

}  // namespace

CameraRecord RecordAfterWrite(const CameraRecord& before, const ParameterDatagram& datagram) {
  CameraRecord after = before;
  for (const FieldSpec& field : parameter::kAll) {
    if (field.kind == FieldKind::kMagic || field.kind == FieldKind::kMac) continue;
    const FieldSpec* kept = record::FieldNamed(field.name);
    // Skips datagram fields for which the record has no field of the same name and width.
    if (kept == nullptr || kept->width != field.width) continue;  // passwords
    // A counted text sent with the keep marker leaves the record's earlier text in place.
    if (field.kind == FieldKind::kCountedText && datagram.Keeps(field)) continue;
    const auto sent = datagram.Field(field);
    std::copy(sent.begin(), sent.end(), after.Field(*kept).begin());
  }
  return after;
}

std::vector<SettingDifference> DifferingSettings(const CameraRecord& from, const CameraRecord& to) {
  const PageValues before = PageValuesFromRecord(from);
  const PageValues after = PageValuesFromRecord(to);
  std::vector<SettingDifference> differences;
  for (const PageEntry& entry : kPageTable) {
    if (!entry.editable || entry.password) continue;
    std::string old_text = ValueText(before, entry);
    std::string new_text = ValueText(after, entry);
    if (old_text != new_text) {
      differences.push_back({&entry, std::move(old_text), std::move(new_text)});
    }
  }
  return differences;
}

}  // namespace tessaly::cli
