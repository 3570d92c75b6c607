// What a stranger might drop beside the program under the name of a system DLL. Loaded, it
// leaves a file named like itself with ".loaded" added; its functions only fail. The test plants
// it as IPHLPAPI.DLL and WS2_32.DLL beside copies of the programs.

// Lean: the full windows.h declares the Winsock functions this file stands in for.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  char path[MAX_PATH + 16] = {};
  const DWORD length = GetModuleFileNameA(instance, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return TRUE;
  lstrcatA(path, ".loaded");
  HANDLE marker =
      CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (marker != INVALID_HANDLE_VALUE) CloseHandle(marker);
  return TRUE;
}

// The IP Helper's functions the programs once imported, so that a program importing them starts
// with this DLL in their place.
__declspec(dllexport) ULONG WINAPI GetAdaptersInfo(void*, ULONG*) {
  return ERROR_NOT_SUPPORTED;
}
__declspec(dllexport) DWORD WINAPI GetNetworkParams(void*, ULONG*) {
  return ERROR_NOT_SUPPORTED;
}
__declspec(dllexport) DWORD WINAPI GetIfEntry(void*) {
  return ERROR_NOT_SUPPORTED;
}
__declspec(dllexport) DWORD WINAPI GetIpForwardTable(void*, ULONG*, BOOL) {
  return ERROR_NOT_SUPPORTED;
}
// Winsock's start.
__declspec(dllexport) int WINAPI WSAStartup(WORD, void*) {
  return WSASYSNOTREADY;
}

}  // extern "C"
