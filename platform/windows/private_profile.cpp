#include "platform/windows/private_profile.h"

#include <windows.h>

namespace tessaly {

int ReadPrivateProfileInt(const std::string& path, const std::string& section,
                          const std::string& key, int default_value) {
  // The result is a UINT that carries a negative value in its bits.
  return static_cast<int>(
      GetPrivateProfileIntA(section.c_str(), key.c_str(), default_value, path.c_str()));
}

}  // namespace tessaly
