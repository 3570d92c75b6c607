#pragma once

// The system's own private-profile (INI) reader.

#include <string>

namespace tessaly {

// GetPrivateProfileIntA: key of section in the file at path, read as a decimal integer;
// default_value when the file, the section or the key is missing. A path without a folder is
// looked up in the Windows folder, as the system does.
int ReadPrivateProfileInt(const std::string& path, const std::string& section,
                          const std::string& key, int default_value);

}  // namespace tessaly
