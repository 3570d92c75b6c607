#pragma once

// `set`: command-line values checked and written into the page values exactly as a user would
// type them into the window's controls, so Save's rules (validation, keep markers) then apply
// unchanged.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/page_model.h"
#include "protocol/page_table.h"

namespace tessaly::cli {

// The settings `set` offers as --KEY VALUE: every editable page entry that is not a password.
std::vector<const PageEntry*> SettingEntries();
// The passwords, named by --password KEY.
std::vector<const PageEntry*> PasswordEntries();

// The settings one `set` changes: each value checked and converted once, as the window's control
// would hold it, before anything goes on the network; then put into the camera's page values as
// the window showed them, so Save's rules (validation, keep markers) apply unchanged. The texts
// kept (passwords among them) are cleared when the change goes.
class SettingsChange {
 public:
  SettingsChange();
  ~SettingsChange();
  SettingsChange(const SettingsChange&) = delete;
  SettingsChange& operator=(const SettingsChange&) = delete;

  // Keeps value for the entry, converted to what its control would hold: an item word becomes
  // the radio group's index, a text the edit's Windows-1252 text. Returns what is wrong, naming
  // the option and keeping nothing, when the control could not hold it: a word that is no item, a
  // text longer than the edit admits or outside the character set, an empty password (an empty
  // password edit means keep). A later value for the same entry takes the earlier one's place.
  std::optional<std::string> Add(const PageEntry& entry, std::string_view value);

  // Puts every value kept where its entry's control holds it, and nothing else; checks nothing
  // again.
  void ApplyTo(PageValues& page) const;

  bool empty() const { return values_.empty(); }
  // Whether a value was kept for the entry.
  bool Sets(const PageEntry& entry) const;
  // Whether it changes a setting that decides a fixed address: network, ip, mask or gateway.
  bool TouchesAddress() const;

 private:
  struct Value {
    const PageEntry* entry;
    int index;         // radio groups
    std::string text;  // edits, in Windows-1252
  };
  // The entry's value, emptied when there was one.
  Value& Keep(const PageEntry& entry);

  std::vector<Value> values_;
};

// Why set has to hear every camera on the segment before it writes this change to camera, or
// empty when it need not: the change touches the address and the camera's network is or becomes
// fixed, so the new address is checked against every address in use.
std::string FullSearchReason(const SettingsChange& change, const CameraRecord& camera);

// The option text for an entry's values in --help: "fixed|pppoe|dhcp", "text, at most 40".
std::string SettingValueHelp(const PageEntry& entry);

}  // namespace tessaly::cli
