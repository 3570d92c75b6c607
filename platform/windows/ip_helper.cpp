#include "platform/windows/ip_helper.h"

#include <atomic>

#include "platform/windows/system_library.h"

namespace tessaly::ip_helper {
namespace {

// Loaded once and kept for the process; a failed load is tried again at the next call.
HMODULE Library(DWORD& error) {
  static std::atomic<HMODULE> library{nullptr};
  if (HMODULE loaded = library.load()) return loaded;
  HMODULE module = LoadSystemLibrary("IPHLPAPI.DLL");
  if (module == nullptr) {
    error = GetLastError();
    if (error == ERROR_SUCCESS) error = ERROR_MOD_NOT_FOUND;
    return nullptr;
  }
  HMODULE expected = nullptr;
  if (!library.compare_exchange_strong(expected, module)) {
    FreeLibrary(module);  // another thread was first
    return expected;
  }
  return module;
}

// Calls the function `name` of the DLL, of type Fn, with args; the error code when there is none.
template <class Fn, class... Args>
DWORD Call(const char* name, Args... args) {
  DWORD error = ERROR_SUCCESS;
  HMODULE library = Library(error);
  if (library == nullptr) return error;
  // GetProcAddress gives a function of no particular type; the name says which it is.
  const auto function =
      reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, name)));
  if (function == nullptr) return ERROR_PROC_NOT_FOUND;
  return function(args...);
}

}  // namespace

ULONG GetAdaptersInfo(IP_ADAPTER_INFO* adapters, ULONG* size) {
  return Call<decltype(&::GetAdaptersInfo)>("GetAdaptersInfo", adapters, size);
}

DWORD GetNetworkParams(FIXED_INFO* params, ULONG* size) {
  return Call<decltype(&::GetNetworkParams)>("GetNetworkParams", params, size);
}

DWORD GetIfEntry(MIB_IFROW* row) {
  return Call<decltype(&::GetIfEntry)>("GetIfEntry", row);
}

DWORD GetIpForwardTable(MIB_IPFORWARDTABLE* table, ULONG* size, BOOL sorted) {
  return Call<decltype(&::GetIpForwardTable)>("GetIpForwardTable", table, size, sorted);
}

}  // namespace tessaly::ip_helper
