#pragma once

// `set` and `assign`: command-line values written into the page values exactly as a user would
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

// Puts value where the entry's control would hold it: an item word becomes the radio group's
// index, a text the edit's text. Returns what is wrong, naming the option, when the control could
// not hold it: a word that is no item, a text longer than the edit admits, an empty password
// (an empty password edit means keep).
std::optional<std::string> ApplySetting(PageValues& page, const PageEntry& entry,
                                        std::string_view value);

// The option text for an entry's values in --help: "fixed|pppoe|dhcp", "text, at most 40".
std::string SettingValueHelp(const PageEntry& entry);

}  // namespace tessaly::cli
