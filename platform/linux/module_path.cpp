#include "platform/module_path.h"

#include <unistd.h>

#include <string_view>
#include <vector>

namespace tessaly {

std::optional<std::string> ReadSymbolicLink(const std::string& link) {
  // readlink does not say how long the target is: grow the buffer until the answer fits with
  // room to spare, which proves it was not cut.
  for (std::size_t size = 256;; size *= 2) {
    std::vector<char> buffer(size);
    const ssize_t length = readlink(link.c_str(), buffer.data(), buffer.size());
    if (length < 0) return std::nullopt;
    if (static_cast<std::size_t>(length) < buffer.size()) {
      if (static_cast<std::size_t>(length) > kModulePathLimit) return std::nullopt;
      return std::string(buffer.data(), static_cast<std::size_t>(length));
    }
    if (size > kModulePathLimit) return std::nullopt;
  }
}

std::optional<std::string> RunningModulePath() {
  auto path = ReadSymbolicLink("/proc/self/exe");
  // The kernel marks an executable that was replaced or removed while it runs; the path the
  // program was started from is what its neighbours are looked up by.
  constexpr std::string_view kDeleted = " (deleted)";
  if (path && path->size() > kDeleted.size() && path->ends_with(kDeleted)) {
    path->resize(path->size() - kDeleted.size());
  }
  return path;
}

bool HasUserConfigFolder() {
  return true;
}

}  // namespace tessaly
