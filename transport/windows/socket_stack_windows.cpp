#include "transport/windows/socket_stack_windows.h"

// winsock2.h comes first, through socket_library.h: windows.h would otherwise bring the old
// winsock.h.
#include <mswsock.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/windows/ip_helper.h"
#include "transport/net_exceptions.h"
#include "transport/socket_errors.h"

namespace tessaly {
namespace {

SOCKET ToSocket(TSocketDescriptor socket) {
  return static_cast<SOCKET>(socket);
}

// FD_ISSET would call __WSAFDIsSet, an import of WS2_32 that the program must not have.
bool InSet(SOCKET socket, const fd_set& set) {
  return std::find(set.fd_array, set.fd_array + set.fd_count, socket) !=
         set.fd_array + set.fd_count;
}

// The adapters as GetAdaptersInfo lists them, asked twice: once for the size, once for the data.
// An empty block when there are none or the list cannot be had.
std::vector<unsigned char> AdaptersInfoBlock() {
  ULONG size = 0;
  ip_helper::GetAdaptersInfo(nullptr, &size);
  for (int attempt = 0; attempt < 3 && size != 0; ++attempt) {
    std::vector<unsigned char> block(size);
    const ULONG result =
        ip_helper::GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(block.data()), &size);
    if (result == ERROR_SUCCESS) return block;
    if (result != ERROR_BUFFER_OVERFLOW) break;  // else an adapter came between the two calls
  }
  return {};
}

const IP_ADAPTER_INFO* FindAdapter(const std::vector<unsigned char>& block,
                                   const std::function<bool(const IP_ADAPTER_INFO&)>& match) {
  if (block.empty()) return nullptr;
  for (auto* adapter = reinterpret_cast<const IP_ADAPTER_INFO*>(block.data()); adapter != nullptr;
       adapter = adapter->Next) {
    if (match(*adapter)) return adapter;
  }
  return nullptr;
}

}  // namespace

std::optional<Ipv4Address> InterfaceAddress(std::uint32_t interface_index) {
  const auto block = AdaptersInfoBlock();
  const IP_ADAPTER_INFO* adapter = FindAdapter(
      block, [interface_index](const IP_ADAPTER_INFO& a) { return a.Index == interface_index; });
  if (adapter == nullptr) return std::nullopt;
  const auto address = ParseAddressText(adapter->IpAddressList.IpAddress.String);
  if (!address || *address == Ipv4Address{}) return std::nullopt;
  return address;
}

std::uint32_t AdapterIndexByName(const std::string& name) {
  const auto block = AdaptersInfoBlock();
  const IP_ADAPTER_INFO* adapter =
      FindAdapter(block, [&name](const IP_ADAPTER_INFO& a) { return name == a.AdapterName; });
  // A user names an adapter by what the system shows of it, its description.
  if (adapter == nullptr) {
    adapter =
        FindAdapter(block, [&name](const IP_ADAPTER_INFO& a) { return name == a.Description; });
  }
  return adapter != nullptr ? adapter->Index : 0;
}

TSocketStackWindows::TSocketStackWindows(TSocketLibrary& library) : library_(library) {
  if (library_.Started()) return;
  if (library_.LoadSocketLibrary() != 0) throw EStackInitializationFailed();
}

std::int32_t TSocketStackWindows::Fail(std::int32_t code) {
  library_.Call<SocketEntry::kWsaSetLastError>(code);
  return -1;
}

std::int32_t TSocketStackWindows::CloseSocket(TSocketDescriptor socket) {
  return library_.Call<SocketEntry::kCloseSocket>(ToSocket(socket));
}

std::int32_t TSocketStackWindows::LookupHostAddress(const std::string& host,
                                                    Ipv4Address& address) {
  const hostent* found = library_.Call<SocketEntry::kGetHostByName>(host.c_str());
  if (found == nullptr) return -1;  // the reason is in WSAGetLastError
  if (found->h_addrtype != AF_INET || found->h_length != 4 || found->h_addr_list[0] == nullptr) {
    return Fail(kWsaNoData);
  }
  std::memcpy(address.data(), found->h_addr_list[0], address.size());
  return 0;
}

std::int32_t TSocketStackWindows::ReceiveFrom(TSocketDescriptor socket, void* buffer,
                                              std::int32_t capacity, std::int32_t flags,
                                              std::string& sender_address,
                                              std::int32_t& sender_port) {
  sockaddr_in source{};
  int source_length = sizeof source;
  // A datagram longer than capacity fills the buffer and fails with 10040 by itself.
  const int result = library_.Call<SocketEntry::kRecvFrom>(
      ToSocket(socket), static_cast<char*>(buffer), capacity, flags,
      reinterpret_cast<sockaddr*>(&source), &source_length);
  Ipv4Address bytes{};
  std::memcpy(bytes.data(), &source.sin_addr, bytes.size());
  sender_address = FormatIpAddress(bytes);
  sender_port = library_.Call<SocketEntry::kNtohs>(source.sin_port);
  return result;
}

std::intptr_t TSocketStackWindows::BeginReadinessWatch(TSocketDescriptor socket) {
  // Manual reset: the event stays set until the watch ends, however often the window looks.
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (event == nullptr) return kInvalidSocket;
  try {
    // Sets the event at once when a datagram waits already.
    if (library_.Call<SocketEntry::kWsaEventSelect>(ToSocket(socket), event, FD_READ) == 0) {
      return reinterpret_cast<std::intptr_t>(event);
    }
  } catch (const ENetException&) {
    // No socket library to ask: the caller waits on the socket alone.
  }
  CloseHandle(event);
  return kInvalidSocket;
}

void TSocketStackWindows::EndReadinessWatch(TSocketDescriptor socket, std::intptr_t handle) {
  // WSAEventSelect made the socket non-blocking; the transport's calls expect it blocking. Runs
  // when a watch is dropped, so it throws nothing: the library is loaded while its socket is.
  try {
    library_.Call<SocketEntry::kWsaEventSelect>(ToSocket(socket), nullptr, 0);
    u_long blocking = 0;
    library_.Call<SocketEntry::kIoctlSocket>(ToSocket(socket), static_cast<long>(FIONBIO),
                                             &blocking);
  } catch (const ENetException&) {
  }
  CloseHandle(reinterpret_cast<HANDLE>(handle));
}

std::int32_t TSocketStackWindows::Wait(TSocketSets& sets, std::int32_t timeout_ms) {
  // A socket set holds FD_SETSIZE (64) sockets; more would be left out without a word.
  for (const auto* list : {&sets.read, &sets.write, &sets.error}) {
    if (list->size() > FD_SETSIZE) return Fail(kWsaEInval);
  }
  fd_set read_set;
  fd_set write_set;
  fd_set error_set;
  auto fill = [](fd_set& set, const std::vector<TSocketDescriptor>& list) {
    FD_ZERO(&set);
    for (const auto socket : list) FD_SET(ToSocket(socket), &set);
  };
  fill(read_set, sets.read);
  fill(write_set, sets.write);
  fill(error_set, sets.error);

  timeval time{};
  timeval* limit = nullptr;
  if (timeout_ms != kWaitForever) {
    const std::int32_t wait = timeout_ms < 0 ? 0 : timeout_ms;
    time.tv_sec = wait / 1000;
    time.tv_usec = (wait % 1000) * 1000;
    limit = &time;
  }
  const int result =
      library_.Call<SocketEntry::kSelect>(0, &read_set, &write_set, &error_set, limit);
  if (result == SOCKET_ERROR) return -1;

  auto keep_ready = [](std::vector<TSocketDescriptor>& list, fd_set& set) {
    std::vector<TSocketDescriptor> ready;
    for (const auto socket : list) {
      if (InSet(ToSocket(socket), set)) ready.push_back(socket);
    }
    list = std::move(ready);
  };
  keep_ready(sets.read, read_set);
  keep_ready(sets.write, write_set);
  keep_ready(sets.error, error_set);
  return result;
}

std::int32_t TSocketStackWindows::BindToInterface(SOCKET socket, std::uint32_t interface_index) {
  sockaddr_in bound{};
  int bound_length = sizeof bound;
  // getsockname fails (10022) exactly while the socket is not bound.
  if (library_.Call<SocketEntry::kGetSockName>(socket, reinterpret_cast<sockaddr*>(&bound),
                                               &bound_length) == 0) {
    return 0;
  }
  const auto address = InterfaceAddress(interface_index);
  if (!address) return Fail(kWsaENetDown);  // the adapter has gone or lost its address
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = 0;  // the system picks the port, as it would at the first send
  std::memcpy(&local.sin_addr, address->data(), address->size());
  return library_.Call<SocketEntry::kBind>(socket, reinterpret_cast<const sockaddr*>(&local),
                                           static_cast<int>(sizeof local));
}

std::int32_t TSocketStackWindows::SendTo(TSocketDescriptor socket, const void* buffer,
                                         std::int32_t length, std::int32_t flags,
                                         const std::string& address_text, std::int32_t port,
                                         std::uint32_t interface_index) {
  if (interface_index != 0 && BindToInterface(ToSocket(socket), interface_index) == -1) return -1;
  sockaddr_in destination{};
  destination.sin_family = AF_INET;
  destination.sin_port = library_.Call<SocketEntry::kHtons>(static_cast<u_short>(port & 0xFFFF));
  const Ipv4Address bytes = AddressTextToBytes(address_text);
  std::memcpy(&destination.sin_addr, bytes.data(), bytes.size());
  return library_.Call<SocketEntry::kSendTo>(
      ToSocket(socket), static_cast<const char*>(buffer), length, flags,
      reinterpret_cast<const sockaddr*>(&destination), static_cast<int>(sizeof destination));
}

std::int32_t TSocketStackWindows::SetSocketOption(TSocketDescriptor socket, std::int32_t level,
                                                  std::int32_t option, const void* value,
                                                  std::int32_t length) {
  // The arguments are in the Windows Sockets numbering already.
  return library_.Call<SocketEntry::kSetSockOpt>(ToSocket(socket), level, option,
                                                 static_cast<const char*>(value), length);
}

std::int32_t TSocketStackWindows::GetSocketOption(TSocketDescriptor socket, std::int32_t level,
                                                  std::int32_t option, void* value,
                                                  std::int32_t& length) {
  int size = length;
  const int result = library_.Call<SocketEntry::kGetSockOpt>(ToSocket(socket), level, option,
                                                             static_cast<char*>(value), &size);
  if (result != -1) length = size;
  return result;
}

TSocketDescriptor TSocketStackWindows::CreateSocket(std::int32_t type, std::int32_t protocol) {
  const SOCKET socket = library_.Call<SocketEntry::kSocket>(AF_INET, type, protocol);
  if (socket == INVALID_SOCKET) throw EInvalidSocket();
  if (type == SOCK_DGRAM) {
    // Windows reports an ICMP "port unreachable" for an earlier datagram as 10054 on a later
    // receive of the same unconnected socket: one host without a listener on the port would end
    // a search with an error. Switched off; a failure leaves the socket usable, so it is ignored.
    BOOL report = FALSE;
    DWORD returned = 0;
    library_.Call<SocketEntry::kWsaIoctl>(socket, static_cast<DWORD>(SIO_UDP_CONNRESET), &report,
                                          static_cast<DWORD>(sizeof report), nullptr, 0, &returned,
                                          nullptr, nullptr);
  }
  return static_cast<TSocketDescriptor>(socket);
}

std::int32_t TSocketStackWindows::Shutdown(TSocketDescriptor socket, std::int32_t how) {
  return library_.Call<SocketEntry::kShutdown>(ToSocket(socket), how);
}

std::uint32_t TSocketStackWindows::InterfaceIndex(const std::string& name) {
  return AdapterIndexByName(name);
}

std::int32_t TSocketStackWindows::LastError() {
  return library_.Call<SocketEntry::kWsaGetLastError>();
}

std::unique_ptr<TSocketStack> CreatePlatformSocketStack() {
  return std::make_unique<TSocketStackWindows>(ProcessSocketLibrary());
}

}  // namespace tessaly
