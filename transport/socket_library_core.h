#pragma once

// The loaded socket library as every backend keeps it: its handle, whether it has been started,
// and one call slot per entry point. An empty slot binds its entry at the next call; later calls
// go straight through. A backend names its entry points and their types and adds the typed call.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "transport/socket_library_loader.h"

namespace tessaly {

class TSocketLibraryCore {
 public:
  TSocketLibraryCore(const TSocketLibraryCore&) = delete;
  TSocketLibraryCore& operator=(const TSocketLibraryCore&) = delete;

  // Loads the library if it is not loaded yet and starts it if it has not been started. Returns
  // 0 or the start-up error; throws EWS2StubError when the library cannot be loaded.
  std::int32_t LoadSocketLibrary();
  bool Started() const { return started_.load(); }
  bool Loaded() const { return handle_.load() != nullptr; }

  // Process end: cleans up a started library, unloads it and empties every call slot.
  void Finalize();

 protected:
  TSocketLibraryCore(TSocketLibraryLoader& loader, std::size_t entry_count);
  ~TSocketLibraryCore() { Finalize(); }

  // The address of entry `index`, bound by name first when its slot is empty. Throws
  // EWS2StubError when the library is not loaded or lacks the entry.
  void* Address(std::size_t index, const char* name) {
    void* address = slots_[index].load(std::memory_order_acquire);
    return address != nullptr ? address : Bind(index, name);
  }

 private:
  void* Bind(std::size_t index, const char* name);

  TSocketLibraryLoader& loader_;
  std::atomic<void*> handle_{nullptr};
  std::atomic<bool> started_{false};
  std::size_t entry_count_;
  std::unique_ptr<std::atomic<void*>[]> slots_;
};

}  // namespace tessaly
