#include "tools/cli/settings_change.h"

namespace tessaly::cli {

std::vector<const PageEntry*> SettingEntries() {
  std::vector<const PageEntry*> entries;
  for (const PageEntry& entry : kPageTable) {
    if (entry.editable && !entry.password) entries.push_back(&entry);
  }
  return entries;
}

std::vector<const PageEntry*> PasswordEntries() {
  std::vector<const PageEntry*> entries;
  for (const PageEntry& entry : kPageTable) {
    if (entry.password) entries.push_back(&entry);
  }
  return entries;
}

std::optional<std::string> ApplySetting(PageValues& page, const PageEntry& entry,
                                        std::string_view value) {
  const std::string option = "--" + std::string(entry.key);
  if (entry.is_choice()) {
    const int index = PageItemIndex(entry, value);
    if (index < 0) {
      return option + ": \"" + std::string(value) + "\" is not one of " + SettingValueHelp(entry);
    }
    page.*entry.index = index;
    return std::nullopt;
  }
  if (!entry.editable) return option + " cannot be changed";
  const std::size_t limit = entry.max_length();
  if (limit > 0 && value.size() > limit) {
    return option + ": at most " + std::to_string(limit) + " characters, got " +
           std::to_string(value.size());
  }
  if (entry.password && value.empty()) {
    return option + ": a password cannot be empty (an empty one keeps the camera's)";
  }
  // In place: a temporary moved from would leave a password's bytes behind.
  (page.*entry.text).assign(value);
  return std::nullopt;
}

std::string SettingValueHelp(const PageEntry& entry) {
  if (entry.is_choice()) {
    std::string words;
    for (std::size_t i = 0; i < entry.item_count; ++i) {
      if (i > 0) words += '|';
      words += entry.items[i];
    }
    return words;
  }
  switch (entry.field->kind) {
    case FieldKind::kIpv4:
      return "address A.B.C.D";
    case FieldKind::kNumber:
      return "number";
    default:
      return "text, at most " + std::to_string(entry.max_length()) + " characters";
  }
}

}  // namespace tessaly::cli
