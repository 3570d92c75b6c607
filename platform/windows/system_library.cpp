#include "platform/windows/system_library.h"

#include <string>

#include "platform/dll_search.h"

namespace tessaly {

void RestrictDllSearchToSystem() {
  // Looked up rather than imported: a Windows 7 without the update lacks it and must still
  // start.
  using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
  if (HMODULE kernel = GetModuleHandleA("KERNEL32.DLL")) {
    const auto set_default_directories = reinterpret_cast<SetDefaultDllDirectoriesFn>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
    if (set_default_directories != nullptr) {
      set_default_directories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    }
  }
  // Takes the current folder out of the older search order too.
  SetDllDirectoryA("");
}

HMODULE LoadSystemLibrary(const char* name) {
  HMODULE module = LoadLibraryExA(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module != nullptr || GetLastError() != ERROR_INVALID_PARAMETER) return module;
  // The flag is unknown here. A full path loads that very file, and the altered search order
  // looks for its own DLLs beside it, in the system folder, not beside the program.
  char folder[MAX_PATH] = {};
  const UINT length = GetSystemDirectoryA(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return nullptr;
  const std::string path = std::string(folder, length) + "\\" + name;
  return LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace tessaly
