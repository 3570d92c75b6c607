/*
 * Loads the sockets library from the system folder, starts it with WSAStartup at version 2.2 and
 * looks up its entry points by name at run time, so the program links none of them. Every loader
 * method after Load takes the handle that Load returned. ProcessSocketLibrary builds a single
 * TSocketLibrary over a single static loader for the whole process. SocketEntryName turns a
 * SocketEntry into the name that gets looked up.
 */
#include "transport/windows/socket_library.h"

#include <windows.h>

#include <array>

#include "platform/windows/system_library.h"
#include "transport/messages.h"
#include "transport/socket_errors.h"

namespace tessaly {
namespace {

// Indexed by SocketEntry's value, so the names must stay in the enum's order. A name added without
// its enumerator fails to compile.
constexpr std::array<const char*, static_cast<std::size_t>(SocketEntry::kCount)> kEntryNames{
    "socket",          "setsockopt",      "sendto",         "select",      "recvfrom",
    "shutdown",        "closesocket",     "gethostbyname",  "htons",       "ntohs",
    "WSAGetLastError", "WSASetLastError", "WSACleanup",     "bind",        "getsockname",
    "WSAIoctl",        "getsockopt",      "WSAEventSelect", "ioctlsocket",
};

constexpr WORD kWinsockVersion = MAKEWORD(2, 2);

HMODULE ToModule(void* handle) {
  return static_cast<HMODULE>(handle);
}

// GetProcAddress gives a function of no particular type; the caller knows the real one.
void* ToAddress(FARPROC function) {
  return reinterpret_cast<void*>(function);
}

}  // namespace

const char* SocketEntryName(SocketEntry entry) {
  return kEntryNames[static_cast<std::size_t>(entry)];
}

std::string SystemErrorText(unsigned long code) {
  char text[256] = {};
  const DWORD length =
      FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                     MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, sizeof text, nullptr);
  // FormatMessageA returns 0 when it has no text, which gives an empty string. Otherwise the
  // length excludes the terminating null.
  return std::string(text, length);
}

WinSocketLibraryLoader::WinSocketLibraryLoader() : library_name_("WS2_32.DLL") {}

WinSocketLibraryLoader::WinSocketLibraryLoader(std::string library_name)
    : library_name_(std::move(library_name)) {}

void* WinSocketLibraryLoader::Load(LoadError& error) {
  // On failure, error gets the system code and its text. On success, error is left as it was.
  HMODULE module = LoadSystemLibrary(library_name_.c_str());
  if (module == nullptr) {
    // Read at once, before any other call can overwrite the thread's last error.
    const DWORD code = GetLastError();
    error = LoadError{static_cast<std::int32_t>(code), SystemErrorText(code)};
  }
  return module;
}

std::int32_t WinSocketLibraryLoader::Start(void* handle) {
  using Startup = decltype(&::WSAStartup);
  FARPROC startup = GetProcAddress(ToModule(handle), "WSAStartup");
  // With no WSAStartup to call, this reports the same code as a library that was never started.
  if (startup == nullptr) return kWsaNotInitialised;
  // WSAStartup fills this, but nothing here reads it. Only the return value (0 on success) is
  // passed on.
  WSADATA data{};
  return reinterpret_cast<Startup>(ToAddress(startup))(kWinsockVersion, &data);
}

void* WinSocketLibraryLoader::Resolve(void* handle, const char* name, std::string& error_text) {
  FARPROC address = GetProcAddress(ToModule(handle), name);
  // error_text is set only when the lookup fails. The null address is still returned.
  if (address == nullptr) error_text = SystemErrorText(GetLastError());
  return ToAddress(address);
}

void WinSocketLibraryLoader::Cleanup(void* handle) {
  using CleanupFn = decltype(&::WSACleanup);
  // Without a WSACleanup entry this does nothing.
  if (FARPROC cleanup = GetProcAddress(ToModule(handle), "WSACleanup")) {
    reinterpret_cast<CleanupFn>(ToAddress(cleanup))();
  }
}

void WinSocketLibraryLoader::Unload(void* handle) {
  FreeLibrary(ToModule(handle));
}

std::string WinSocketLibraryLoader::NotLoadedText() const {
  std::string reason = SystemErrorText(kWsaNotInitialised);
  if (reason.empty()) reason = messages::kSocketLibraryNotLoaded;
  return reason;
}

TSocketLibrary& ProcessSocketLibrary() {
  // The loader is declared first, so it is destroyed after the library that holds a reference to
  // it.
  static WinSocketLibraryLoader loader;
  static TSocketLibrary library(loader);
  return library;
}

}  // namespace tessaly
