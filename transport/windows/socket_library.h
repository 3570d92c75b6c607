#pragma once

// WS2_32.DLL, loaded at run time and bound entry point by entry point at the first call of each.

#include <winsock2.h>

#include <cstddef>
#include <string>

#include "transport/socket_library_core.h"
#include "transport/socket_library_loader.h"

namespace tessaly {

// The entry points the UDP path calls.
enum class SocketEntry : std::size_t {
  kSocket,
  kSetSockOpt,
  kSendTo,
  kSelect,
  kRecvFrom,
  kShutdown,
  kCloseSocket,
  kGetHostByName,
  kHtons,
  kNtohs,
  kWsaGetLastError,
  kWsaSetLastError,
  kWsaCleanup,
  kBind,
  kGetSockName,
  kWsaIoctl,
  kGetSockOpt,
  kWsaEventSelect,
  kIoctlSocket,
  kCount,
};

template <SocketEntry E>
struct SocketEntryType;
#define TESSALY_SOCKET_ENTRY(entry, function)  \
  template <>                                  \
  struct SocketEntryType<SocketEntry::entry> { \
    using Fn = decltype(&::function);          \
  }
TESSALY_SOCKET_ENTRY(kSocket, socket);
TESSALY_SOCKET_ENTRY(kSetSockOpt, setsockopt);
TESSALY_SOCKET_ENTRY(kSendTo, sendto);
TESSALY_SOCKET_ENTRY(kSelect, select);
TESSALY_SOCKET_ENTRY(kRecvFrom, recvfrom);
TESSALY_SOCKET_ENTRY(kShutdown, shutdown);
TESSALY_SOCKET_ENTRY(kCloseSocket, closesocket);
TESSALY_SOCKET_ENTRY(kGetHostByName, gethostbyname);
TESSALY_SOCKET_ENTRY(kHtons, htons);
TESSALY_SOCKET_ENTRY(kNtohs, ntohs);
TESSALY_SOCKET_ENTRY(kWsaGetLastError, WSAGetLastError);
TESSALY_SOCKET_ENTRY(kWsaSetLastError, WSASetLastError);
TESSALY_SOCKET_ENTRY(kWsaCleanup, WSACleanup);
TESSALY_SOCKET_ENTRY(kBind, bind);
TESSALY_SOCKET_ENTRY(kGetSockName, getsockname);
TESSALY_SOCKET_ENTRY(kWsaIoctl, WSAIoctl);
TESSALY_SOCKET_ENTRY(kGetSockOpt, getsockopt);
TESSALY_SOCKET_ENTRY(kWsaEventSelect, WSAEventSelect);
TESSALY_SOCKET_ENTRY(kIoctlSocket, ioctlsocket);
#undef TESSALY_SOCKET_ENTRY

// The entry point's name in the library.
const char* SocketEntryName(SocketEntry entry);

// The system's text for an error code (FormatMessageA); empty when it has none.
std::string SystemErrorText(unsigned long code);

// WS2_32.DLL loaded from the system folder only (LoadSystemLibrary); WSAStartup 2.2 and
// WSACleanup looked up by name.
class WinSocketLibraryLoader final : public TSocketLibraryLoader {
 public:
  WinSocketLibraryLoader();
  explicit WinSocketLibraryLoader(std::string library_name);

  std::string LibraryName() const override { return library_name_; }
  void* Load(LoadError& error) override;
  std::int32_t Start(void* handle) override;
  void* Resolve(void* handle, const char* name, std::string& error_text) override;
  void Cleanup(void* handle) override;
  void Unload(void* handle) override;
  // The system's own text for 10093.
  std::string NotLoadedText() const override;

 private:
  std::string library_name_;
};

// WS2_32.DLL's functions, each bound at its first call.
class TSocketLibrary final : public TSocketLibraryCore {
 public:
  explicit TSocketLibrary(TSocketLibraryLoader& loader)
      : TSocketLibraryCore(loader, static_cast<std::size_t>(SocketEntry::kCount)) {}
  ~TSocketLibrary() = default;

  // Calls an entry point, binding it first if needed. Throws EWS2StubError when the library is not
  // loaded or lacks the entry.
  template <SocketEntry E, typename... Args>
  auto Call(Args... args) {
    using Fn = typename SocketEntryType<E>::Fn;
    return reinterpret_cast<Fn>(Address(static_cast<std::size_t>(E), SocketEntryName(E)))(args...);
  }
};

// The process's WS2_32.DLL, cleaned up and unloaded at process end.
TSocketLibrary& ProcessSocketLibrary();

}  // namespace tessaly
