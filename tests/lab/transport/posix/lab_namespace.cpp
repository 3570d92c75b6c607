#include "tests/lab/transport/lab_namespace.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tessaly {

// The namespace that ip netns keeps under /run/netns/$LAB_PC_NS is this process's own.
bool InsideLabPcNamespace() {
  const char* value = std::getenv("LAB_PC_NS");
  const std::string name = value != nullptr ? value : "";
  if (name.empty() || name.find('/') != std::string::npos) return false;
  std::error_code error;
  return std::filesystem::equivalent("/proc/self/ns/net", "/run/netns/" + name, error) && !error;
}

}  // namespace tessaly
