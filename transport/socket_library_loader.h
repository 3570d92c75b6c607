#pragma once

// Loads, starts and unloads the system socket library and finds its entry points. The socket
// stack binds every socket function through this at run time; tests hand in loaders that fail.

#include <cstdint>
#include <string>

namespace tessaly {

class TSocketLibraryLoader {
 public:
  struct LoadError {
    std::int32_t code = 0;  // 0 when the system gives no number
    std::string text;       // the system's own words
  };

  virtual ~TSocketLibraryLoader() = default;

  // The library's name as the load error shows it.
  virtual std::string LibraryName() const = 0;
  // The library's handle, or null with error filled in.
  virtual void* Load(LoadError& error) = 0;
  // 0 once the library is ready for use, otherwise its start-up error code.
  virtual std::int32_t Start(void* handle) = 0;
  // The address of an entry point, or null with the reason in error_text.
  virtual void* Resolve(void* handle, const char* name, std::string& error_text) = 0;
  // Undoes Start.
  virtual void Cleanup(void* handle) = 0;
  virtual void Unload(void* handle) = 0;
  // The reason a call gives while the library is not loaded.
  virtual std::string NotLoadedText() const;
};

}  // namespace tessaly
