#include "tools/cli/settings_change.h"

#include <algorithm>
#include <array>

#include "base/windows1252.h"
#include "protocol/secure_clear.h"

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

SettingsChange::SettingsChange() {
  // One value per entry at most, so the values never move: a moved short text would leave its
  // bytes behind uncleared.
  values_.reserve(kPageTable.size());
}

SettingsChange::~SettingsChange() {
  for (Value& value : values_) SecureClear(value.text);
}

std::optional<std::string> SettingsChange::Add(const PageEntry& entry, std::string_view value) {
  const std::string option = "--" + std::string(entry.key);
  if (entry.is_choice()) {
    const int index = PageItemIndex(entry, value);
    if (index < 0) {
      return option + ": \"" + std::string(value) + "\" is not one of " + SettingValueHelp(entry);
    }
    Keep(entry).index = index;
    return std::nullopt;
  }
  if (!entry.editable) return option + " cannot be changed";
  // The user's text is UTF-8 (the Windows build turns its wide command line into UTF-8); the
  // camera keeps Windows-1252, one byte per character, so limits count characters.
  Windows1252Text text = Windows1252FromUtf8(value);
  if (!text) {
    const Windows1252Refusal& refusal = *text.refusal;
    // A password's characters stay out of messages.
    if (entry.password)
      return option + ": a character is not in the camera's character set (Windows-1252)";
    if (refusal.malformed) {
      return option + ": not valid UTF-8 text (at character " +
             std::to_string(refusal.position + 1) + ")";
    }
    return option + ": the character " + CodePointName(refusal.code_point) + " (character " +
           std::to_string(refusal.position + 1) +
           ") is not in the camera's character set (Windows-1252)";
  }
  const std::size_t limit = entry.max_length();
  if (limit > 0 && text.bytes.size() > limit) {
    const std::size_t got = text.bytes.size();
    SecureClear(text.bytes);
    return option + ": at most " + std::to_string(limit) + " characters, got " +
           std::to_string(got);
  }
  if (entry.password && text.bytes.empty()) {
    return option + ": a password cannot be empty (an empty one keeps the camera's)";
  }
  // Copied in place, then the converted text cleared: the kept copy is the one the destructor
  // clears.
  Keep(entry).text.assign(text.bytes);
  SecureClear(text.bytes);
  return std::nullopt;
}

void SettingsChange::ApplyTo(PageValues& page) const {
  for (const Value& value : values_) {
    if (value.entry->is_choice()) {
      page.*value.entry->index = value.index;
    } else {
      // In place: a string moved from or left behind would keep a password's bytes.
      (page.*value.entry->text).assign(value.text);
    }
  }
}

SettingsChange::Value& SettingsChange::Keep(const PageEntry& entry) {
  for (Value& value : values_) {
    if (value.entry == &entry) {
      SecureClear(value.text);
      return value;
    }
  }
  return values_.emplace_back(Value{&entry, -1, {}});
}

bool SettingsChange::Sets(const PageEntry& entry) const {
  return std::any_of(values_.begin(), values_.end(),
                     [&](const Value& value) { return value.entry == &entry; });
}

bool SettingsChange::TouchesAddress() const {
  static constexpr std::array kAddressEntries{
      &PageEntryOf(&PageValues::network_type), &PageEntryOf(&PageValues::ip_address),
      &PageEntryOf(&PageValues::subnet_mask), &PageEntryOf(&PageValues::gateway)};
  return std::any_of(kAddressEntries.begin(), kAddressEntries.end(),
                     [&](const PageEntry* entry) { return Sets(*entry); });
}

std::string FullSearchReason(const SettingsChange& change, const CameraRecord& camera) {
  if (!change.TouchesAddress()) return {};
  // The network the datagram will carry: the change's, else the camera's as the window shows it.
  PageValues page = PageValuesFromRecord(camera);
  change.ApplyTo(page);
  if (page.network_type != kFixedNetworkItem) return {};
  return "a fixed address is checked against every camera that answers";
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
