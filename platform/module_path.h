#pragma once

// Where the running program lives, and where a user's configuration may be looked for.

#include <cstddef>
#include <optional>
#include <string>

namespace tessaly {

// Longest path the platform reports for the running module; longer ones are not read.
inline constexpr std::size_t kModulePathLimit = 4096;

// Full path of the running executable, or nothing when the platform cannot report it (or it
// would be longer than kModulePathLimit). Never a cut path: a cut path would name another file.
std::optional<std::string> RunningModulePath();

// Target of a symbolic link, read in full up to kModulePathLimit characters; nothing when the
// link cannot be read or its target is longer.
std::optional<std::string> ReadSymbolicLink(const std::string& link);

// Whether the platform's programs also look for a user's own configuration file in the home
// folder (the XDG convention on Linux). Windows has no such lookup: a portable program's
// configuration is the file beside its executable and nothing else.
bool HasUserConfigFolder();

}  // namespace tessaly
