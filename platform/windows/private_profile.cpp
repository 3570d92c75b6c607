#include "platform/windows/private_profile.h"

#include <windows.h>

#include <array>

#include "platform/profile.h"

namespace tessaly {

namespace {

std::string RawProfileString(const std::string& path, const std::string& section,
                             const std::string& key) {
  // A configuration value is a few characters; anything longer is cut, as the system does.
  std::array<char, 1024> buffer{};
  const DWORD length =
      GetPrivateProfileStringA(section.c_str(), key.c_str(), "", buffer.data(),
                               static_cast<DWORD>(buffer.size()), path.c_str());
  return std::string(buffer.data(), length);
}

}  // namespace

int ReadSystemProfileInt(const std::string& path, std::string_view section, std::string_view key,
                         int default_value) {
  const std::string section_name(section);
  const std::string key_name(key);
  // The system reads a value without digits as 0; asked for the text first, such a value keeps
  // the default instead.
  if (!ParseLeadingInteger(RawProfileString(path, section_name, key_name))) return default_value;
  return ReadPrivateProfileInt(path, section_name, key_name, default_value);
}

std::optional<std::string> ReadSystemProfileString(const std::string& path,
                                                   std::string_view section, std::string_view key) {
  std::string value = RawProfileString(path, std::string(section), std::string(key));
  if (value.empty()) return std::nullopt;
  return value;
}

int ReadPrivateProfileInt(const std::string& path, const std::string& section,
                          const std::string& key, int default_value) {
  // The result is a UINT that carries a negative value in its bits.
  return static_cast<int>(
      GetPrivateProfileIntA(section.c_str(), key.c_str(), default_value, path.c_str()));
}

}  // namespace tessaly
