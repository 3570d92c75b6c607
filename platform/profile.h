#pragma once

// Reading an INI file the way the program reads its configuration.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly {

// A private-profile (INI) file as the program reads its configuration: section lines in square
// brackets, then "key=value" lines. Section and key names are compared without regard to ASCII
// case; names and values are trimmed of spaces and tabs; a value in a pair of double quotes loses
// them. The first section of a name is the one read, and the first key of a name within it.
// Lines starting with ';' or '#', lines without '=' and keys before any section are ignored.
// Read-only: nothing is ever written back.
class Profile {
 public:
  // Files larger than this are read only up to it; a configuration file is a few lines.
  static constexpr std::size_t kMaxFileSize = 1 << 20;

  Profile() = default;

  static Profile Parse(std::string_view text);
  // A missing or unreadable file gives an empty profile: every read gives its default.
  static Profile Load(const std::string& path);

  std::optional<std::string> ReadString(std::string_view section, std::string_view key) const;

  // The value read as a decimal integer: optional sign, then the leading digits; whatever
  // follows them is ignored ("7 s" reads 7). Beyond the range of int it saturates. A missing
  // section or key, or a value that does not start with a number, gives default_value.
  int ReadInt(std::string_view section, std::string_view key, int default_value) const;

 private:
  struct Entry {
    std::string key;
    std::string value;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
  };

  std::vector<Section> sections_;
};

// The system's profile service, as the program reads its configuration file: on Windows
// GetPrivateProfileStringA, elsewhere a Profile loaded from path. The value as the system keeps
// it (trimmed, quotes removed); nothing when the file, the section or the key is missing, or the
// value is empty.
std::optional<std::string> ReadSystemProfileString(const std::string& path,
                                                   std::string_view section, std::string_view key);

// The value of ReadSystemProfileString read by ParseLeadingInteger, the same on every system;
// default_value when it is missing or has no leading number. (The system's own integer reading
// is not used: Windows reads "0x10" as 16 and wraps "4294967296" to 0.)
int ReadSystemProfileInt(const std::string& path, std::string_view section, std::string_view key,
                         int default_value);

// The leading decimal integer of text (after white space, with an optional sign), saturated to
// the range of int; nothing when no digit follows. "0x10" is 0, "7 s" is 7.
std::optional<int> ParseLeadingInteger(std::string_view text);

}  // namespace tessaly
