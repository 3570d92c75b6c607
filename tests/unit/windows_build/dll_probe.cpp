// dll_probe legacy|program: loads IPHLPAPI.DLL and WS2_32.DLL and prints, for each, the file it
// came from (or "not loaded").
//   legacy   LoadLibraryA by name: the search order a program gets when it does nothing, with
//            its own folder first. It shows whether this system would load a planted DLL at all.
//   program  as the programs do it: RestrictDllSearchToSystem first, then the IP Helper's first
//            call and Winsock's start through the program's own loaders.

#include <windows.h>
#include <winsock2.h>

#include <cstring>
#include <iostream>
#include <string>

#include "platform/dll_search.h"
#include "platform/windows/ip_helper.h"
#include "transport/windows/socket_library.h"

namespace {

std::string LoadedFrom(const char* name) {
  HMODULE module = GetModuleHandleA(name);
  if (module == nullptr) return "not loaded";
  char path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(module, path, MAX_PATH);
  return std::string(path, length);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: dll_probe legacy|program\n";
    return 2;
  }
  if (std::strcmp(argv[1], "legacy") == 0) {
    LoadLibraryA("IPHLPAPI.DLL");
    LoadLibraryA("WS2_32.DLL");
  } else if (std::strcmp(argv[1], "program") == 0) {
    tessaly::RestrictDllSearchToSystem();
    ULONG size = 0;
    tessaly::ip_helper::GetAdaptersInfo(nullptr, &size);
    try {
      tessaly::ProcessSocketLibrary().LoadSocketLibrary();
    } catch (const std::exception& error) {
      std::cout << "Winsock: " << error.what() << "\n";
    }
  } else {
    std::cerr << "usage: dll_probe legacy|program\n";
    return 2;
  }
  std::cout << "IPHLPAPI.DLL " << LoadedFrom("IPHLPAPI.DLL") << "\n";
  std::cout << "WS2_32.DLL " << LoadedFrom("WS2_32.DLL") << "\n";
  return 0;
}
