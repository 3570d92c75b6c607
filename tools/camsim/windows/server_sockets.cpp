/*
 * Opens the simulator's non-blocking UDP sockets on Windows and waits on them with select. There
 * is one socket for search, one for settings, and a loopback wake socket. The constructor binds
 * search and settings to the configured address and ports and reads back the ports actually bound.
 * It binds the wake socket to a loopback port, and Wake() targets that address. Wait() reports
 * which sockets are readable, or a stop when the wake socket fired; Receive and Send then act on
 * the chosen port's socket. CatchStopSignals publishes the object through a process-wide atomic
 * pointer so the console handler can call Wake, and the destructor withdraws it.
 */
#include "tools/camsim/server_sockets.h"

#include <mswsock.h>
#include <windows.h>
#include <winsock2.h>
#include <ws2tcpip.h>

#include <atomic>

#include "base/unique_socket.h"
#include "tools/camsim/socket_address.h"

namespace tessaly::camsim {
namespace {

// The text of a socket error code, the one place that formats one.
std::string SocketErrorText(int code) {
  // FormatMessageA returns the characters written, or 0 when the code has no system text, so an
  // unknown code leaves the message empty.
  char text[256] = {};
  const DWORD length =
      FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                     static_cast<DWORD>(code), 0, text, sizeof text, nullptr);
  std::string message(text, length);
  // System messages end in a period and a line break; trimming them lets the text sit inside the
  // parentheses below.
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.')) {
    message.pop_back();
  }
  // Gives "error <code> (<text>)", or just "error <code>" when no text was found.
  return "error " + std::to_string(code) + (message.empty() ? "" : " (" + message + ")");
}

std::string LastSocketError() {
  return SocketErrorText(WSAGetLastError());
}

// Reads WSAGetLastError, so it must be called straight after the failing call, before any other
// socket call overwrites the code.
[[noreturn]] void ThrowSocketError(const std::string& what) {
  throw ServerError(what + ": " + LastSocketError());
}

// WSAStartup for as long as a server lives; the calls nest.
class WinsockSession {
 public:
  WinsockSession() {
    WSADATA data{};
    // WSAStartup returns its error code directly instead of through WSAGetLastError, so that code
    // is formatted here rather than with ThrowSocketError.
    const int result = WSAStartup(MAKEWORD(2, 2), &data);
    if (result != 0) throw ServerError("WSAStartup: error " + std::to_string(result));
  }
  // Each successful startup is matched by one cleanup; copying is deleted so no copy can call
  // WSACleanup a second time.
  ~WinsockSession() { WSACleanup(); }
  WinsockSession(const WinsockSession&) = delete;
  WinsockSession& operator=(const WinsockSession&) = delete;
};

SOCKET ToSocket(TSocketDescriptor descriptor) {
  return static_cast<SOCKET>(descriptor);
}

// Deleter for UniqueSocket; the descriptor is converted back to SOCKET for closesocket.
struct CloseSocket {
  void operator()(TSocketDescriptor socket) const noexcept { ::closesocket(ToSocket(socket)); }
};

using Socket = UniqueSocket<CloseSocket>;

SOCKET Native(const Socket& socket) {
  return ToSocket(socket.get());
}

Socket NewUdpSocket() {
  return Socket(static_cast<TSocketDescriptor>(::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP)));
}

sockaddr_in ToSockaddr(const Ipv4Address& address, std::uint16_t port) {
  return ToSockaddrIn<sockaddr_in>(AF_INET, address, port);
}

Socket OpenUdpSocket(const Ipv4Address& bind_address, std::uint16_t port) {
  Socket socket = NewUdpSocket();
  // A failed socket() is caught by the Socket's boolean test, and the error is read at once.
  if (!socket) ThrowSocketError("socket");
  // A camera's answer to a host that has gone would otherwise come back as an error on the
  // next receive of this socket.
  BOOL report = FALSE;
  DWORD returned = 0;
  // The result of this ioctl is not checked; the socket is bound and used either way.
  WSAIoctl(Native(socket), static_cast<DWORD>(SIO_UDP_CONNRESET), &report, sizeof report, nullptr,
           0, &returned, nullptr, nullptr);
  // Non-blocking, so a Receive with nothing queued returns WSAEWOULDBLOCK instead of hanging, and
  // the DrainWake loop ends once the wake socket is empty.
  u_long non_blocking = 1;
  if (::ioctlsocket(Native(socket), static_cast<long>(FIONBIO), &non_blocking) != 0) {
    ThrowSocketError("ioctlsocket");
  }
  const sockaddr_in address = ToSockaddr(bind_address, port);
  // Port 0 lets the system choose a port; BoundPortOf then reads back which one it chose.
  if (::bind(Native(socket), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ThrowSocketError("bind " + FormatIpAddress(bind_address) + ":" + std::to_string(port));
  }
  return socket;
}

std::uint16_t BoundPortOf(const Socket& socket) {
  sockaddr_in address{};
  int length = sizeof address;
  if (::getsockname(Native(socket), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ThrowSocketError("getsockname");
  }
  // sin_port is in network byte order; ntohs gives the number the caller sees.
  return ntohs(address.sin_port);
}

// The sockets that a console Ctrl+C, Ctrl+Break or close wakes.
std::atomic<ServerSockets*> signal_sockets{nullptr};

// Console handlers run on a thread of their own. Returning TRUE marks Ctrl+C and Ctrl+Break as
// handled, so the loop can stop through Wake; any other event is passed on to the next handler.
BOOL WINAPI OnConsoleControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) {
    return FALSE;
  }
  // The pointer is null until CatchStopSignals runs and again after the destructor, so an event
  // then only returns TRUE.
  if (ServerSockets* sockets = signal_sockets.load()) sockets->Wake();
  return TRUE;
}

const Ipv4Address kLoopback{127, 0, 0, 1};

class WindowsServerSockets final : public ServerSockets {
 public:
  // Members are built in declaration order: winsock_, search_, settings_, the two ports, wake_,
  // then wake_address_. Each BoundPortOf therefore reads a socket that is already open. If one
  // open throws, the members built so far are destroyed.
  explicit WindowsServerSockets(const ServerOptions& options)
      : search_(OpenUdpSocket(options.bind_address, options.search_port)),
        settings_(OpenUdpSocket(options.bind_address, options.settings_port)),
        search_port_(BoundPortOf(search_)),
        settings_port_(BoundPortOf(settings_)),
        wake_(OpenUdpSocket(kLoopback, 0)),
        wake_address_(ToSockaddr(kLoopback, BoundPortOf(wake_))) {}

  ~WindowsServerSockets() override {
    // Only an object that registered itself undoes the registration; the pointer is cleared so the
    // handler no longer reaches this object.
    if (catching_signals_) {
      signal_sockets.store(nullptr);
      SetConsoleCtrlHandler(OnConsoleControl, FALSE);
    }
  }

  std::uint16_t BoundPort(Port port) const override {
    // Any port other than kSearch is answered with the settings port.
    return port == Port::kSearch ? search_port_ : settings_port_;
  }

  // A negative timeout leaves limit null, so select waits until some socket is readable. For
  // example, 2500 ms gives tv_sec 2 and tv_usec 500000.
  Readiness Wait(int timeout_ms) override {
    timeval time{};
    timeval* limit = nullptr;
    if (timeout_ms >= 0) {
      time.tv_sec = static_cast<long>(timeout_ms / 1000);
      time.tv_usec = static_cast<long>(timeout_ms % 1000) * 1000;
      limit = &time;
    }
    // The set is rebuilt on every call because select overwrites it with only the ready sockets.
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(Native(search_), &readable);
    FD_SET(Native(settings_), &readable);
    FD_SET(Native(wake_), &readable);
    // Winsock ignores select's first argument, so 0 is passed.
    if (::select(0, &readable, nullptr, nullptr, limit) == SOCKET_ERROR) {
      // An interrupted wait returns a default Readiness and the caller simply waits again.
      if (WSAGetLastError() == WSAEINTR) return {};
      ThrowSocketError("select");
    }
    // A wake wins: stop is returned even when search or settings data is also ready, and those
    // datagrams stay queued.
    if (FD_ISSET(Native(wake_), &readable)) {
      DrainWake();
      return {.stop = true};
    }
    return {.search = FD_ISSET(Native(search_), &readable) != 0,
            .settings = FD_ISSET(Native(settings_), &readable) != 0};
  }

  Received Receive(Port port, std::span<std::uint8_t> buffer) override {
    sockaddr_in from{};
    int from_length = sizeof from;
    const int received = ::recvfrom(Native(SocketFor(port)), reinterpret_cast<char*>(buffer.data()),
                                    static_cast<int>(buffer.size()), 0,
                                    reinterpret_cast<sockaddr*>(&from), &from_length);
    if (received != SOCKET_ERROR) {
      return Received::Datagram(static_cast<std::size_t>(received), ToPeer(from));
    }
    const int code = WSAGetLastError();
    // Too long for the buffer: Winsock keeps its start and drops the rest, as Linux does.
    if (code == WSAEMSGSIZE) {
      // A truncated datagram is reported at the buffer's full length. For example, 600 bytes into
      // a 512-byte buffer gives 512.
      return Received::Datagram(buffer.size(), ToPeer(from));
    }
    // An empty queue or an interruption is no failure; a default Received tells the caller there
    // is nothing to handle.
    if (code == WSAEWOULDBLOCK || code == WSAEINTR) return {};
    return Received::Failed(SocketErrorText(code));
  }

  // Returns an empty string when sent and the error text otherwise; it does not throw, so one
  // failed send does not end the server.
  std::string Send(Port from, std::span<const std::uint8_t> bytes, const Peer& to) override {
    const sockaddr_in address = ToSockaddr(to.address, to.port);
    if (::sendto(Native(SocketFor(from)), reinterpret_cast<const char*>(bytes.data()),
                 static_cast<int>(bytes.size()), 0, reinterpret_cast<const sockaddr*>(&address),
                 sizeof address) == SOCKET_ERROR) {
      return LastSocketError();
    }
    return {};
  }

  // Called from the console handler's thread. One byte on the wake socket makes it readable, so a
  // Wait in progress, or the next one, returns stop.
  void Wake() override {
    // A socket of its own for the sender: the loop's sockets belong to the loop's thread.
    const Socket sender = NewUdpSocket();
    const char byte = 'x';
    ::sendto(Native(sender), &byte, 1, 0, reinterpret_cast<const sockaddr*>(&wake_address_),
             sizeof wake_address_);
  }

  // The pointer is stored before the handler is registered, so an event arriving right after
  // registration already reaches this object.
  void CatchStopSignals() override {
    signal_sockets.store(this);
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
    catching_signals_ = true;
  }

 private:
  const Socket& SocketFor(Port port) const { return port == Port::kSearch ? search_ : settings_; }

  // Reads until recv returns no data; with the socket non-blocking, the loop ends instead of
  // blocking. Several Wakes before one Wait therefore give a single stop.
  void DrainWake() {
    char bytes[64];
    while (::recv(Native(wake_), bytes, sizeof bytes, 0) > 0) {
    }
  }

  // Declared first, so Winsock starts before any socket opens and is cleaned up only after every
  // socket has closed.
  WinsockSession winsock_;
  Socket search_;
  Socket settings_;
  std::uint16_t search_port_;
  std::uint16_t settings_port_;
  // Wake() sends a byte to this loopback socket.
  Socket wake_;
  // Computed once in the constructor, so Wake on another thread needs no getsockname on the loop's
  // socket.
  sockaddr_in wake_address_;
  bool catching_signals_ = false;
};

}  // namespace

std::unique_ptr<ServerSockets> OpenServerSockets(const ServerOptions& options) {
  // The check comes before any socket opens, so no port is bound when it throws.
  if (!options.interface_name.empty()) {
    // Windows has no binding to an interface by name; the bind address does the same job.
    throw ServerError("binding to interface " + options.interface_name +
                      ": not available on Windows; give the interface's address instead");
  }
  return std::make_unique<WindowsServerSockets>(options);
}

}  // namespace tessaly::camsim
