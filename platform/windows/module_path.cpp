#include "platform/module_path.h"

#include <windows.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace tessaly {

std::optional<std::string> RunningModulePath() {
  // GetModuleFileNameA cuts a path that does not fit and says so only by filling the buffer to
  // the last byte: grow the buffer until the answer leaves room to spare.
  for (DWORD size = MAX_PATH;; size *= 2) {
    std::vector<char> buffer(size);
    const DWORD length = GetModuleFileNameA(nullptr, buffer.data(), size);
    if (length == 0) return std::nullopt;
    if (length < size - 1) {
      if (length > kModulePathLimit) return std::nullopt;
      return std::string(buffer.data(), length);
    }
    if (size > kModulePathLimit) return std::nullopt;
  }
}

std::optional<std::string> ReadSymbolicLink(const std::string& link) {
  std::error_code error;
  const std::filesystem::path target = std::filesystem::read_symlink(link, error);
  if (error) return std::nullopt;
  std::string text = target.string();
  if (text.size() > kModulePathLimit) return std::nullopt;
  return text;
}

bool HasUserConfigFolder() {
  return false;
}

}  // namespace tessaly
