#pragma once

// The cameras of the last find, kept for the shell's completion of MAC addresses. A cache: a
// file that cannot be written or read costs the completion, never the command.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "protocol/datagrams.h"

namespace tessaly::cli {

// $XDG_CACHE_HOME/tessaly/cameras, or ~/.cache/tessaly/cameras when that is unset, empty or
// relative; empty when neither is known. (Where it lives is the system's to say: CliSystem.)
std::filesystem::path CameraCacheFile(const std::optional<std::string>& xdg_cache_home,
                                      const std::optional<std::string>& home);

// Writes the cameras' MAC addresses, one a line, whole or not at all (the folder is made when
// missing). Nothing when written; otherwise why not.
std::optional<std::string> RememberCameras(const std::filesystem::path& file,
                                           std::span<const CameraRecord> cameras);

// The MAC addresses the file holds, in order; lines that are no MAC address are left out.
std::vector<std::string> RememberedCameras(const std::filesystem::path& file);

}  // namespace tessaly::cli
