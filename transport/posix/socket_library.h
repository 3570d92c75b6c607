#pragma once

// The C library's socket functions, bound at run time one by one at their first call.

#include <net/if.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <string>

#include "transport/socket_library_core.h"
#include "transport/socket_library_loader.h"

namespace tessaly {

// The entry points the UDP path calls.
enum class SocketEntry : std::size_t {
  kSocket,
  kSetSockOpt,
  kGetSockOpt,
  kSendTo,
  kSendMsg,
  kPoll,
  kRecvFrom,
  kShutdown,
  kClose,
  kGetAddrInfo,
  kFreeAddrInfo,
  kIfNameToIndex,
  kCount,
};

template <SocketEntry E>
struct SocketEntryType;
template <>
struct SocketEntryType<SocketEntry::kSocket> {
  using Fn = decltype(&::socket);
};
template <>
struct SocketEntryType<SocketEntry::kSetSockOpt> {
  using Fn = decltype(&::setsockopt);
};
template <>
struct SocketEntryType<SocketEntry::kGetSockOpt> {
  using Fn = decltype(&::getsockopt);
};
template <>
struct SocketEntryType<SocketEntry::kSendTo> {
  using Fn = decltype(&::sendto);
};
template <>
struct SocketEntryType<SocketEntry::kSendMsg> {
  using Fn = decltype(&::sendmsg);
};
template <>
struct SocketEntryType<SocketEntry::kPoll> {
  using Fn = decltype(&::poll);
};
template <>
struct SocketEntryType<SocketEntry::kRecvFrom> {
  using Fn = decltype(&::recvfrom);
};
template <>
struct SocketEntryType<SocketEntry::kShutdown> {
  using Fn = decltype(&::shutdown);
};
template <>
struct SocketEntryType<SocketEntry::kClose> {
  using Fn = decltype(&::close);
};
template <>
struct SocketEntryType<SocketEntry::kGetAddrInfo> {
  using Fn = decltype(&::getaddrinfo);
};
template <>
struct SocketEntryType<SocketEntry::kFreeAddrInfo> {
  using Fn = decltype(&::freeaddrinfo);
};
template <>
struct SocketEntryType<SocketEntry::kIfNameToIndex> {
  using Fn = decltype(&::if_nametoindex);
};

// The entry point's name in the library.
const char* SocketEntryName(SocketEntry entry);

// dlopen of the C library; nothing to start or clean up.
class DlSocketLibraryLoader final : public TSocketLibraryLoader {
 public:
  DlSocketLibraryLoader();
  explicit DlSocketLibraryLoader(std::string library_name);

  std::string LibraryName() const override { return library_name_; }
  void* Load(LoadError& error) override;
  std::int32_t Start(void* handle) override;
  void* Resolve(void* handle, const char* name, std::string& error_text) override;
  void Cleanup(void* handle) override;
  void Unload(void* handle) override;

 private:
  std::string library_name_;
};

// The C library's socket functions, each bound at its first call.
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

// The process's socket library over the C library, finalized at process end.
TSocketLibrary& ProcessSocketLibrary();

}  // namespace tessaly
