/*
 * Reads INI values on Windows through GetPrivateProfileStringA. An empty answer is turned into
 * nothing so that callers see the same missing value on every platform.
 */
#include "platform/windows/private_profile.h"

#include <windows.h>

#include <array>

#include "platform/profile.h"

namespace tessaly {

std::string ReadPrivateProfileString(const std::string& path, const std::string& section,
                                     const std::string& key) {
  // A configuration value is a few characters; anything longer is cut, as the system does.
  std::array<char, 1024> buffer{};
  // The default "" makes a missing file, section or key copy nothing, so length is 0. length
  // leaves out the terminating zero.
  const DWORD length = GetPrivateProfileStringA(section.c_str(), key.c_str(), "", buffer.data(),
                                                static_cast<DWORD>(buffer.size()), path.c_str());
  return std::string(buffer.data(), length);
}

std::optional<std::string> ReadSystemProfileString(const std::string& path,
                                                   std::string_view section, std::string_view key) {
  std::string value = ReadPrivateProfileString(path, std::string(section), std::string(key));
  if (value.empty()) return std::nullopt;
  return value;
}

}  // namespace tessaly
