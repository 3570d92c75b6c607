/*
 * Keeps the socket library's handle and started flag in atomics and binds entry points lazily into
 * the slot array. LoadSocketLibrary loads once but retries a failed start on each call. Bind
 * publishes a resolved address with release ordering, matching the acquire load in Address.
 * Finalize cleans up only a started library, unloads it, then empties every slot so later calls
 * rebind.
 */
#include "transport/socket_library_core.h"

#include <string>

#include "transport/messages.h"
#include "transport/net_exceptions.h"
#include "transport/socket_errors.h"

namespace tessaly {

std::string TSocketLibraryLoader::NotLoadedText() const {
  return std::string(messages::kSocketLibraryNotLoaded);
}

TSocketLibraryCore::TSocketLibraryCore(TSocketLibraryLoader& loader, std::size_t entry_count)
    : loader_(loader),
      entry_count_(entry_count),
      slots_(std::make_unique<std::atomic<void*>[]>(entry_count)) {}

std::int32_t TSocketLibraryCore::LoadSocketLibrary() {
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

void TSocketLibraryCore::Finalize() {
  // Taking the handle out first makes a second Finalize, such as the destructor's after an
  // explicit one, return at once.
  void* handle = handle_.exchange(nullptr);
  if (handle == nullptr) return;
  if (started_.load()) loader_.Cleanup(handle);
  started_.store(false);
  loader_.Unload(handle);
  for (std::size_t i = 0; i < entry_count_; ++i) slots_[i].store(nullptr);
}

void* TSocketLibraryCore::Bind(std::size_t index, const char* name) {
  void* handle = handle_.load();
  if (handle == nullptr) {
    throw EWS2StubError(messages::CallingLibraryFunctionFailed(name), kWsaNotInitialised,
                        loader_.NotLoadedText());
  }
  std::string error_text;
  void* address = loader_.Resolve(handle, name, error_text);
  if (address == nullptr) {
    // Code 0 here: Resolve reports only text.
    throw EWS2StubError(messages::CallingLibraryFunctionFailed(name), 0, error_text);
  }
  slots_[index].store(address, std::memory_order_release);
  return address;
}

}  // namespace tessaly
