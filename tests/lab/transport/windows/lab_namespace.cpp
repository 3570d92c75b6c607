#include "tests/lab/transport/lab_namespace.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/windows/ip_helper.h"

namespace tessaly {
namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

// Windows cannot name its network namespace. Under Wine the adapters are those of the namespace
// the wineserver runs in, and the lab's veth end exists only inside the pc namespace: the one
// adapter with an address must be $LAB_PC_IF with $LAB_PC_ADDR, and there must be no other.
bool InsideLabPcNamespace() {
  const std::string interface_name = Env("LAB_PC_IF");
  const std::string address = Env("LAB_PC_ADDR");
  if (Env("LAB_PC_NS").empty() || interface_name.empty() || address.empty()) return false;
  ULONG size = 0;
  if (ip_helper::GetAdaptersInfo(nullptr, &size) != ERROR_BUFFER_OVERFLOW) return false;
  std::vector<IP_ADAPTER_INFO> block(size / sizeof(IP_ADAPTER_INFO) + 1);
  if (ip_helper::GetAdaptersInfo(block.data(), &size) != ERROR_SUCCESS) return false;
  int lab_adapters = 0;
  for (const IP_ADAPTER_INFO* info = block.data(); info != nullptr; info = info->Next) {
    const std::string ip = info->IpAddressList.IpAddress.String;
    if (ip == "0.0.0.0") continue;
    if (info->Description != interface_name || ip != address) return false;
    ++lab_adapters;
  }
  return lab_adapters == 1;
}

}  // namespace tessaly
