/*
 * Keeps the MAC addresses of the last find in a per-user cache file. CameraCacheFile chooses the
 * path from the environment values it is given. RememberCameras writes one formatted MAC per line,
 * and RememberedCameras reads them back in the same form.
 */
#include "tools/cli/camera_cache.h"

#include <fstream>
#include <system_error>

#include "base/addresses.h"
#include "base/atomic_file.h"

namespace tessaly::cli {

namespace {
// More lines than a search keeps are not read: the file is no one's to fill.
constexpr std::size_t kMostRemembered = 4096;
}  // namespace

std::filesystem::path CameraCacheFile(const std::optional<std::string>& xdg_cache_home,
                                      const std::optional<std::string>& home) {
  std::filesystem::path folder;
  // As for the configuration: a relative value counts as unset.
  if (xdg_cache_home && std::filesystem::path(*xdg_cache_home).is_absolute()) {
    folder = *xdg_cache_home;
  } else if (home && !home->empty()) {
    folder = std::filesystem::path(*home) / ".cache";
  } else {
    // An empty path tells the caller there is nowhere to keep the cache.
    return {};
  }
  return folder / "tessaly" / "cameras";
}

std::optional<std::string> RememberCameras(const std::filesystem::path& file,
                                           std::span<const CameraRecord> cameras) {
  std::string contents;
  for (const CameraRecord& camera : cameras) {
    contents += FormatMacAddress(camera.mac_address()) + "\n";
  }
  std::error_code error;
  // The error_code overload does not throw, and a folder that already exists is no error.
  std::filesystem::create_directories(file.parent_path(), error);
  if (error) return PathForDisplay(file.parent_path()) + ": " + error.message();
  return WriteFileAtomically(file, contents);
}

std::vector<std::string> RememberedCameras(const std::filesystem::path& file) {
  std::vector<std::string> macs;
  std::ifstream in(file);
  std::string line;
  // A missing or unreadable file fails the stream at once and gives an empty list. Reformatting
  // each MAC makes the entries match the form a find writes.
  while (macs.size() < kMostRemembered && std::getline(in, line)) {
    if (const auto mac = ParseMacAddress(line)) macs.push_back(FormatMacAddress(*mac));
  }
  return macs;
}

}  // namespace tessaly::cli
