#pragma once

// The system's own private-profile (INI) reader.

#include <string>

namespace tessaly {

// GetPrivateProfileStringA: the text of key in section of the file at path, trimmed and without
// enclosing quotes as the system gives it; empty when the file, the section or the key is
// missing. A path without a folder is looked up in the Windows folder, as the system does.
std::string ReadPrivateProfileString(const std::string& path, const std::string& section,
                                     const std::string& key);

}  // namespace tessaly
