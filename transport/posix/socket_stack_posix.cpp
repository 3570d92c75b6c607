#include "transport/posix/socket_stack_posix.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>

#include "transport/net_exceptions.h"
#include "transport/socket_errors.h"

namespace tessaly {
namespace {

// Like the Windows Sockets error, the code belongs to the thread whose call failed.
thread_local std::int32_t last_error = 0;

// The one place that reads errno: right after the failed call, before anything can change it.
void RecordSystemError() {
  last_error = SocketErrorFromErrno(errno);
}

std::int32_t Fail(std::int32_t code) {
  last_error = code;
  return -1;
}

int ToFd(TSocketDescriptor socket) {
  // A value no descriptor can have goes to the kernel as -1 and fails there with EBADF.
  if (socket < 0 || socket > std::numeric_limits<int>::max()) return -1;
  return static_cast<int>(socket);
}

std::int32_t ToResult(ssize_t result) {
  return static_cast<std::int32_t>(result);  // datagrams are far below 2^31 bytes
}

sockaddr_in MakeSocketAddress(const std::string& address_text, std::int32_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  const Ipv4Address bytes = AddressTextToBytes(address_text);
  std::memcpy(&address.sin_addr, bytes.data(), bytes.size());
  return address;
}

// Linux error numbers and their Windows Sockets counterparts, matched by name: the numbers
// themselves differ from the BSD ones that the Windows Sockets codes are built on.
constexpr std::pair<int, std::int32_t> kErrnoCodes[] = {
    {EINTR, kWsaEIntr},
    {EBADF, kWsaEBadF},
    {EACCES, kWsaEAcces},
    {EPERM, kWsaEAcces},  // a firewall rule refused the datagram
    {EFAULT, kWsaEFault},
    {EINVAL, kWsaEInval},
    {EMFILE, kWsaEMFile},
    {ENFILE, kWsaEMFile},
    {EWOULDBLOCK, kWsaEWouldBlock},  // EAGAIN as well
    {EINPROGRESS, kWsaEInProgress},
    {EALREADY, kWsaEAlready},
    {ENOTSOCK, kWsaENotSock},
    {EDESTADDRREQ, kWsaEDestAddrReq},
    {EMSGSIZE, kWsaEMsgSize},
    {EPROTOTYPE, kWsaEProtoType},
    {ENOPROTOOPT, kWsaENoProtoOpt},
    {EPROTONOSUPPORT, kWsaEProtoNoSupport},
    {ESOCKTNOSUPPORT, kWsaESocktNoSupport},
    {EOPNOTSUPP, kWsaEOpNotSupp},  // ENOTSUP as well
    {EPFNOSUPPORT, kWsaEPfNoSupport},
    {EAFNOSUPPORT, kWsaEAfNoSupport},
    {EADDRINUSE, kWsaEAddrInUse},
    {EADDRNOTAVAIL, kWsaEAddrNotAvail},
    {ENETDOWN, kWsaENetDown},
    {ENODEV, kWsaENetDown},  // the chosen outgoing interface has gone
    {ENETUNREACH, kWsaENetUnreach},
    {ENETRESET, kWsaENetReset},
    {ECONNABORTED, kWsaEConnAborted},
    {ECONNRESET, kWsaEConnReset},
    {ENOBUFS, kWsaENoBufs},
    {ENOMEM, kWsaENoBufs},
    {EISCONN, kWsaEIsConn},
    {ENOTCONN, kWsaENotConn},
    {ESHUTDOWN, kWsaEShutdown},
    {EPIPE, kWsaEShutdown},
    {ETOOMANYREFS, kWsaETooManyRefs},
    {ETIMEDOUT, kWsaETimedOut},
    {ECONNREFUSED, kWsaEConnRefused},
    {ELOOP, kWsaELoop},
    {ENAMETOOLONG, kWsaENameTooLong},
    {EHOSTDOWN, kWsaEHostDown},
    {EHOSTUNREACH, kWsaEHostUnreach},
    {ENOTEMPTY, kWsaENotEmpty},
    {EUSERS, kWsaEUsers},
    {EDQUOT, kWsaEDQuot},
    {ESTALE, kWsaEStale},
    {EREMOTE, kWsaERemote},
};

}  // namespace

std::int32_t SocketErrorFromErrno(int error) {
  for (const auto& [number, code] : kErrnoCodes) {
    if (number == error) return code;
  }
  // No counterpart: numbered like the rest, so no message shows a bare errno.
  return kWsaBaseErr + error;
}

std::int32_t SocketErrorFromLookup(int lookup_error, int system_error) {
  switch (lookup_error) {
    case EAI_NONAME:
      return kWsaHostNotFound;
    case EAI_AGAIN:
      return kWsaTryAgain;
#ifdef EAI_NODATA
    case EAI_NODATA:
      return kWsaNoData;
#endif
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY:
      return kWsaNoData;  // the host has no IPv4 address
#endif
    case EAI_MEMORY:
      return kWsaENoBufs;
    case EAI_SYSTEM:
      return SocketErrorFromErrno(system_error);
    default:
      return kWsaNoRecovery;
  }
}

TSocketStackPosix::TSocketStackPosix(TSocketLibrary& library) : library_(library) {
  if (library_.Started()) return;
  if (library_.LoadSocketLibrary() != 0) throw EStackInitializationFailed();
}

std::int32_t TSocketStackPosix::CloseSocket(TSocketDescriptor socket) {
  const int result = library_.Call<SocketEntry::kClose>(ToFd(socket));
  if (result == -1) RecordSystemError();
  return result;
}

std::int32_t TSocketStackPosix::LookupHostAddress(const std::string& host, Ipv4Address& address) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  const int result =
      library_.Call<SocketEntry::kGetAddrInfo>(host.c_str(), nullptr, &hints, &found);
  if (result == EAI_SYSTEM) {
    RecordSystemError();
    return -1;
  }
  if (result != 0) return Fail(SocketErrorFromLookup(result, 0));
  std::int32_t outcome = Fail(kWsaNoData);
  for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
    if (entry->ai_family == AF_INET && entry->ai_addr != nullptr &&
        entry->ai_addrlen >= sizeof(sockaddr_in)) {
      sockaddr_in ipv4{};
      std::memcpy(&ipv4, entry->ai_addr, sizeof ipv4);
      std::memcpy(address.data(), &ipv4.sin_addr, address.size());
      outcome = 0;
      break;
    }
  }
  library_.Call<SocketEntry::kFreeAddrInfo>(found);
  return outcome;
}

std::int32_t TSocketStackPosix::ReceiveFrom(TSocketDescriptor socket, void* buffer,
                                            std::int32_t capacity, std::int32_t flags,
                                            std::string& sender_address,
                                            std::int32_t& sender_port) {
  if (capacity < 0) return Fail(kWsaEFault);
  sockaddr_in source{};
  socklen_t source_length = sizeof source;
  // MSG_TRUNC makes Linux report the datagram's full length, so an oversize one is noticed
  // instead of silently cut.
  const ssize_t result = library_.Call<SocketEntry::kRecvFrom>(
      ToFd(socket), buffer, static_cast<std::size_t>(capacity), flags | MSG_TRUNC,
      reinterpret_cast<sockaddr*>(&source), &source_length);
  if (result == -1) {
    RecordSystemError();
    return -1;
  }
  Ipv4Address bytes{};
  std::memcpy(bytes.data(), &source.sin_addr, bytes.size());
  sender_address = FormatIpAddress(bytes);
  sender_port = ntohs(source.sin_port);
  // The buffer holds the first capacity bytes; the rest of the datagram is gone.
  if (result > capacity) return Fail(kWsaEMsgSize);
  return ToResult(result);
}

std::int32_t TSocketStackPosix::Wait(TSocketSets& sets, std::int32_t timeout_ms) {
  // poll rather than select: select cannot watch a descriptor of FD_SETSIZE (1024) or above.
  std::vector<pollfd> watched;
  auto watch = [&watched](TSocketDescriptor socket, short events) {
    for (auto& entry : watched) {
      if (entry.fd == ToFd(socket)) {
        entry.events = static_cast<short>(entry.events | events);
        return;
      }
    }
    watched.push_back(pollfd{ToFd(socket), events, 0});
  };
  for (const auto socket : sets.read) watch(socket, POLLIN);
  for (const auto socket : sets.write) watch(socket, POLLOUT);
  for (const auto socket : sets.error) watch(socket, POLLPRI);

  const int timeout = timeout_ms == kWaitForever ? -1 : (timeout_ms < 0 ? 0 : timeout_ms);
  const int result = library_.Call<SocketEntry::kPoll>(
      watched.data(), static_cast<nfds_t>(watched.size()), timeout);
  if (result == -1) {
    RecordSystemError();
    return -1;
  }

  // Like select: a socket counts once in every list it is ready for; a pending error or hang-up
  // makes it readable, since a receive would return at once.
  auto ready = [&watched](std::vector<TSocketDescriptor>& list, short events) {
    std::vector<TSocketDescriptor> kept;
    for (const auto socket : list) {
      for (const auto& entry : watched) {
        if (entry.fd == ToFd(socket) && (entry.revents & events) != 0) {
          kept.push_back(socket);
          break;
        }
      }
    }
    list = std::move(kept);
    return static_cast<std::int32_t>(list.size());
  };
  return ready(sets.read, POLLIN | POLLERR | POLLHUP | POLLNVAL) +
         ready(sets.write, POLLOUT | POLLERR | POLLHUP | POLLNVAL) + ready(sets.error, POLLPRI);
}

std::int32_t TSocketStackPosix::SendTo(TSocketDescriptor socket, const void* buffer,
                                       std::int32_t length, std::int32_t flags,
                                       const std::string& address_text, std::int32_t port,
                                       std::uint32_t interface_index) {
  if (length < 0) return Fail(kWsaEFault);
  sockaddr_in destination = MakeSocketAddress(address_text, port);
  ssize_t result = 0;
  if (interface_index == 0) {
    result = library_.Call<SocketEntry::kSendTo>(
        ToFd(socket), buffer, static_cast<std::size_t>(length), flags,
        reinterpret_cast<const sockaddr*>(&destination), socklen_t{sizeof destination});
  } else {
    // IP_PKTINFO picks the outgoing interface for this one datagram and needs no privilege.
    // Linux sends a limited broadcast only by the default route otherwise.
    iovec data{const_cast<void*>(buffer), static_cast<std::size_t>(length)};
    alignas(cmsghdr) unsigned char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    msghdr message{};
    message.msg_name = &destination;
    message.msg_namelen = sizeof destination;
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = IPPROTO_IP;
    header->cmsg_type = IP_PKTINFO;
    header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
    in_pktinfo info{};
    info.ipi_ifindex = static_cast<int>(interface_index);
    std::memcpy(CMSG_DATA(header), &info, sizeof info);
    result = library_.Call<SocketEntry::kSendMsg>(ToFd(socket), &message, flags);
  }
  if (result == -1) {
    RecordSystemError();
    return -1;
  }
  return ToResult(result);
}

namespace {

// The socket-level options the UDP path uses, from the Windows Sockets numbers; 0 for others.
int SystemSocketOption(std::int32_t level, std::int32_t option) {
  if (level != kSolSocket) return 0;
  if (option == kSoBroadcast) return SO_BROADCAST;
  if (option == kSoRcvBuf) return SO_RCVBUF;
  return 0;
}

}  // namespace

std::int32_t TSocketStackPosix::SetSocketOption(TSocketDescriptor socket, std::int32_t level,
                                                std::int32_t option, const void* value,
                                                std::int32_t length) {
  const int name = SystemSocketOption(level, option);
  if (name == 0) return Fail(kWsaENoProtoOpt);
  if (length < 0) return Fail(kWsaEFault);
  const int result = library_.Call<SocketEntry::kSetSockOpt>(ToFd(socket), SOL_SOCKET, name, value,
                                                             static_cast<socklen_t>(length));
  if (result == -1) RecordSystemError();
  return result;
}

std::int32_t TSocketStackPosix::GetSocketOption(TSocketDescriptor socket, std::int32_t level,
                                                std::int32_t option, void* value,
                                                std::int32_t& length) {
  const int name = SystemSocketOption(level, option);
  if (name == 0) return Fail(kWsaENoProtoOpt);
  if (length < 0) return Fail(kWsaEFault);
  auto size = static_cast<socklen_t>(length);
  const int result =
      library_.Call<SocketEntry::kGetSockOpt>(ToFd(socket), SOL_SOCKET, name, value, &size);
  if (result == -1) {
    RecordSystemError();
    return -1;
  }
  length = static_cast<std::int32_t>(size);
  return result;
}

TSocketDescriptor TSocketStackPosix::CreateSocket(std::int32_t type, std::int32_t protocol) {
  // The Windows Sockets types have the same numbers as the BSD ones Linux uses.
  const int result = library_.Call<SocketEntry::kSocket>(AF_INET, type | SOCK_CLOEXEC, protocol);
  if (result == -1) throw EInvalidSocket();
  return result;
}

std::int32_t TSocketStackPosix::Shutdown(TSocketDescriptor socket, std::int32_t how) {
  // SD_RECEIVE, SD_SEND and SD_BOTH share their numbers with SHUT_RD, SHUT_WR and SHUT_RDWR.
  const int result = library_.Call<SocketEntry::kShutdown>(ToFd(socket), how);
  if (result == -1) RecordSystemError();
  return result;
}

std::uint32_t TSocketStackPosix::InterfaceIndex(const std::string& name) {
  return library_.Call<SocketEntry::kIfNameToIndex>(name.c_str());
}

std::int32_t TSocketStackPosix::LastError() {
  return last_error;
}

std::unique_ptr<TSocketStack> CreatePlatformSocketStack() {
  return std::make_unique<TSocketStackPosix>(ProcessSocketLibrary());
}

}  // namespace tessaly
