#include "transport/posix/socket_library.h"

#include <dlfcn.h>
#include <gnu/lib-names.h>

#include "transport/messages.h"
#include "transport/net_exceptions.h"
#include "transport/socket_errors.h"

namespace tessaly {
namespace {

constexpr std::array<const char*, static_cast<std::size_t>(SocketEntry::kCount)> kEntryNames{
    "socket",   "setsockopt", "getsockopt",  "sendto",       "sendmsg",        "poll",
    "recvfrom", "shutdown",   "close",       "getaddrinfo",  "freeaddrinfo",   "if_nametoindex",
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

std::int32_t TSocketLibrary::LoadSocketLibrary() {
  if (handle_.load() == nullptr) {
    TSocketLibraryLoader::LoadError error;
    void* handle = loader_.Load(error);
    if (handle == nullptr) {
      throw EWS2StubError(messages::LoadingLibraryFailed(loader_.LibraryName()), error.code,
                          error.text);
    }
    handle_.store(handle);
  }
  // A library that loaded but failed to start is started again on the next try rather than
  // taken for started.
  if (started_.load()) return 0;
  const std::int32_t result = loader_.Start(handle_.load());
  if (result == 0) started_.store(true);
  return result;
}

void TSocketLibrary::Finalize() {
  void* handle = handle_.exchange(nullptr);
  if (handle == nullptr) return;
  if (started_.load()) loader_.Cleanup(handle);
  loader_.Unload(handle);
  for (auto& slot : slots_) slot.store(nullptr);
}

void* TSocketLibrary::Bind(SocketEntry entry) {
  const char* name = SocketEntryName(entry);
  void* handle = handle_.load();
  if (handle == nullptr) {
    throw EWS2StubError(messages::CallingLibraryFunctionFailed(name), kWsaNotInitialised,
                        std::string(messages::kSocketLibraryNotLoaded));
  }
  std::string error_text;
  void* address = loader_.Resolve(handle, name, error_text);
  if (address == nullptr) {
    throw EWS2StubError(messages::CallingLibraryFunctionFailed(name), 0, error_text);
  }
  slots_[static_cast<std::size_t>(entry)].store(address, std::memory_order_release);
  return address;
}

TSocketLibrary& ProcessSocketLibrary() {
  static DlSocketLibraryLoader loader;
  static TSocketLibrary library(loader);
  return library;
}

}  // namespace tessaly
