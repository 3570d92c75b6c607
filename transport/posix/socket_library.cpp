/*
 * Binds the socket entry points through dlopen and dlsym on the C library, and owns the one
 * process-wide TSocketLibrary that the POSIX stack calls through.
 */
#include "transport/posix/socket_library.h"

#include <dlfcn.h>
#include <gnu/lib-names.h>

#include <array>

namespace tessaly {
namespace {

// Indexed by SocketEntry, so the names must stay in the enum's order.
constexpr std::array<const char*, static_cast<std::size_t>(SocketEntry::kCount)> kEntryNames{
    "socket",   "setsockopt", "getsockopt", "sendto",      "sendmsg",      "poll",
    "recvfrom", "shutdown",   "close",      "getaddrinfo", "freeaddrinfo", "if_nametoindex",
};

std::string DlErrorText() {
  const char* text = dlerror();
  return text != nullptr ? text : "";
}

}  // namespace

const char* SocketEntryName(SocketEntry entry) {
  return kEntryNames[static_cast<std::size_t>(entry)];
}

DlSocketLibraryLoader::DlSocketLibraryLoader() : library_name_(LIBC_SO) {}

DlSocketLibraryLoader::DlSocketLibraryLoader(std::string library_name)
    : library_name_(std::move(library_name)) {}

void* DlSocketLibraryLoader::Load(LoadError& error) {
  // Clearing dlerror first makes the text read after a failure belong to this call and not to an
  // earlier one.
  dlerror();
  void* handle = dlopen(library_name_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) error = LoadError{0, DlErrorText()};
  return handle;
}

std::int32_t DlSocketLibraryLoader::Start(void*) {
  return 0;
}

void* DlSocketLibraryLoader::Resolve(void* handle, const char* name, std::string& error_text) {
  dlerror();
  void* address = dlsym(handle, name);
  if (address == nullptr) error_text = DlErrorText();
  return address;
}

void DlSocketLibraryLoader::Cleanup(void*) {}

void DlSocketLibraryLoader::Unload(void* handle) {
  dlclose(handle);
}

// The loader is constructed before the library, so it is destroyed after it at process end.
TSocketLibrary& ProcessSocketLibrary() {
  static DlSocketLibraryLoader loader;
  static TSocketLibrary library(loader);
  return library;
}

}  // namespace tessaly
