/*
 * Reads a key of an INI file through Profile: an integer by Profile::ReadInt, or a string where an
 * empty value counts as missing.
 */
#include "platform/profile.h"

namespace tessaly {

int ReadSystemProfileInt(const std::string& path, std::string_view section, std::string_view key,
                         int default_value) {
  // The file is loaded and parsed anew on every call; a missing file gives default_value.
  return Profile::Load(path).ReadInt(section, key, default_value);
}

std::optional<std::string> ReadSystemProfileString(const std::string& path,
                                                   std::string_view section, std::string_view key) {
  auto value = Profile::Load(path).ReadString(section, key);
  if (value && value->empty()) return std::nullopt;
  return value;
}

}  // namespace tessaly
