/*
 * Reads a string through Profile, treating an empty value like a missing one, as the header
 * promises for every platform.
 */
#include "platform/profile.h"

namespace tessaly {

std::optional<std::string> ReadSystemProfileString(const std::string& path,
                                                   std::string_view section, std::string_view key) {
  auto value = Profile::Load(path).ReadString(section, key);
  if (value && value->empty()) return std::nullopt;
  return value;
}

}  // namespace tessaly
