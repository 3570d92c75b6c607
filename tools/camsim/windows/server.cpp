/*
 * Implements Server directly on Winsock, without the ServerSockets interface. There are three
 * non-blocking UDP sockets: one for the search port, one for the settings port, and one bound to a
 * free loopback port whose incoming byte wakes the loop. The constructor opens and binds them once
 * Winsock has started. Run sends due answers, waits in select on all three sockets with a limit
 * taken from the deadline and the next due answer, and passes each readable port's datagrams to
 * the Simulator and the AnswerQueue. Stop, from another thread or the console control handler,
 * only sends one byte to the wake socket.
 */
#include "tools/camsim/server.h"

#include <mswsock.h>
#include <windows.h>
#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <ostream>
#include <utility>
#include <vector>

#include "protocol/codecs.h"
#include "tools/camsim/records_json.h"

namespace tessaly::camsim {
namespace {

using SteadyClock = std::chrono::steady_clock;

// The one place that reads the socket error code.
std::string LastSocketError() {
  const int code = WSAGetLastError();
  char text[256] = {};
  // FormatMessageA returns 0 when it has no text, which leaves message empty and the result just
  // "error <code>".
  const DWORD length =
      FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                     static_cast<DWORD>(code), 0, text, sizeof text, nullptr);
  std::string message(text, length);
  // System messages end in a period and a line break; these are trimmed so the text fits inside
  // the parentheses below.
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.')) {
    message.pop_back();
  }
  return "error " + std::to_string(code) + (message.empty() ? "" : " (" + message + ")");
}

[[noreturn]] void ThrowSocketError(const std::string& what) {
  throw ServerError(what + ": " + LastSocketError());
}

// WSAStartup for as long as a server lives; the calls nest.
class WinsockSession {
 public:
  WinsockSession() {
    WSADATA data{};
    // Asks for Winsock 2.2; each successful start is matched by the WSACleanup in the destructor.
    const int result = WSAStartup(MAKEWORD(2, 2), &data);
    if (result != 0) throw ServerError("WSAStartup: error " + std::to_string(result));
  }
  ~WinsockSession() { WSACleanup(); }
  WinsockSession(const WinsockSession&) = delete;
  WinsockSession& operator=(const WinsockSession&) = delete;
};

class Socket {
 public:
  Socket() = default;
  explicit Socket(SOCKET socket) : socket_(socket) {}
  ~Socket() {
    if (socket_ != INVALID_SOCKET) ::closesocket(socket_);
  }
  Socket(Socket&& other) noexcept : socket_(std::exchange(other.socket_, INVALID_SOCKET)) {}
  Socket& operator=(Socket&& other) noexcept {
    // Swapping hands the previously held socket to other, so it is closed when other is destroyed.
    std::swap(socket_, other.socket_);
    return *this;
  }
  SOCKET get() const { return socket_; }

 private:
  SOCKET socket_ = INVALID_SOCKET;
};

sockaddr_in ToSockaddr(const Ipv4Address& address, std::uint16_t port) {
  sockaddr_in result{};
  result.sin_family = AF_INET;
  result.sin_port = htons(port);
  std::memcpy(&result.sin_addr, address.data(), address.size());
  return result;
}

Peer ToPeer(const sockaddr_in& address) {
  Peer peer;
  std::memcpy(peer.address.data(), &address.sin_addr, peer.address.size());
  peer.port = ntohs(address.sin_port);
  return peer;
}

Socket OpenUdpSocket(const Ipv4Address& bind_address, std::uint16_t port) {
  Socket socket(::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP));
  if (socket.get() == INVALID_SOCKET) ThrowSocketError("socket");
  // A camera's answer to a host that has gone would otherwise come back as an error on the
  // next receive of this socket.
  BOOL report = FALSE;
  DWORD returned = 0;
  WSAIoctl(socket.get(), static_cast<DWORD>(SIO_UDP_CONNRESET), &report, sizeof report, nullptr, 0,
           &returned, nullptr, nullptr);
  // Non-blocking, so Receive can read until WSAEWOULDBLOCK and DrainWake until recv fails, without
  // stalling the loop.
  u_long non_blocking = 1;
  if (::ioctlsocket(socket.get(), static_cast<long>(FIONBIO), &non_blocking) != 0) {
    ThrowSocketError("ioctlsocket");
  }
  const sockaddr_in address = ToSockaddr(bind_address, port);
  // Port 0 lets the system choose; BoundPort reads back which port it picked.
  if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ThrowSocketError("bind " + FormatIpAddress(bind_address) + ":" + std::to_string(port));
  }
  return socket;
}

std::uint16_t BoundPort(const Socket& socket) {
  sockaddr_in address{};
  int length = sizeof address;
  if (::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ThrowSocketError("getsockname");
  }
  return ntohs(address.sin_port);
}

// The server that a console Ctrl+C or Ctrl+Break stops.
std::atomic<Server*> signal_server{nullptr};

BOOL WINAPI OnConsoleControl(DWORD event) {
  // Returning FALSE passes other events on to the next handler; for the three stop events the
  // registered server, if any, is stopped, and TRUE marks the event handled.
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) {
    return FALSE;
  }
  if (Server* server = signal_server.load()) server->Stop();
  return TRUE;
}

// At most this many datagrams are taken from one socket per wake-up, so neither port starves
// the other or the queue of answers.
constexpr int kReceiveBatch = 64;

}  // namespace

// winsock is declared before the sockets, so Winsock starts before any socket opens and is cleaned
// up only after all three close. options is declared before queue, whose initializer reads it.
struct Server::Impl {
  Simulator& simulator;
  ServerOptions options;
  WinsockSession winsock;
  Socket search;
  Socket settings;
  // Stop() sends a byte to this loopback socket to wake the loop.
  Socket wake;
  sockaddr_in wake_address{};
  std::uint16_t search_port = 0;
  std::uint16_t settings_port = 0;
  AnswerQueue queue;
  std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(kMaxDatagramSize + 1);
  // Set only once the console handler is installed, so the destructor removes only what was
  // installed.
  bool catching_signals = false;

  Impl(Simulator& sim, ServerOptions opts)
      : simulator(sim), options(std::move(opts)), queue(options.queue_limits) {}

  const Socket& SocketFor(Port port) const { return port == Port::kSearch ? search : settings; }

  void Receive(Port port, SteadyClock::time_point now) {
    for (int i = 0; i < kReceiveBatch; ++i) {
      sockaddr_in from{};
      int from_length = sizeof from;
      int received = ::recvfrom(SocketFor(port).get(), reinterpret_cast<char*>(buffer.data()),
                                static_cast<int>(buffer.size()), 0,
                                reinterpret_cast<sockaddr*>(&from), &from_length);
      if (received == SOCKET_ERROR) {
        const int code = WSAGetLastError();
        if (code == WSAEMSGSIZE) {
          // WSAEMSGSIZE means the datagram was longer than the buffer and its start was kept.
          // Taking the full buffer length marks it as too long, because no valid datagram fills
          // all kMaxDatagramSize + 1 bytes.
          received = static_cast<int>(buffer.size());  // cut to the buffer, as on Linux
        } else {
          // Once the socket is drained, WSAEWOULDBLOCK ends the batch silently; any other error is
          // reported and also ends it.
          if (code != WSAEWOULDBLOCK && code != WSAEINTR && options.errors) {
            *options.errors << "camsim: receiving on the " << PortName(port)
                            << " port failed: " << LastSocketError() << '\n';
          }
          return;
        }
      }
      const auto datagram =
          std::span<const std::uint8_t>(buffer).first(static_cast<std::size_t>(received));
      const Peer peer = ToPeer(from);
      if (options.log) {
        *options.log << "recv " << PortName(port) << " port from " << peer << ": "
                     << DescribeDatagram(datagram) << std::endl;
      }
      Reaction reaction = simulator.OnDatagram(port, datagram, peer);
      // Saved before the answers are queued, so the file holds the new settings before any
      // acknowledgement leaves.
      if (reaction.changed) SaveState();
      const std::size_t dropped = queue.PushAll(now, std::move(reaction.sends));
      if (dropped > 0 && options.log) LogDropped(*options.log, dropped, peer, queue);
    }
  }

  void SendDue(SteadyClock::time_point now) {
    while (auto outgoing = queue.PopDue(now)) Send(*outgoing);
  }

  void Send(const Outgoing& outgoing) {
    const sockaddr_in to = ToSockaddr(outgoing.to.address, outgoing.to.port);
    // Each answer leaves from the socket of the port it names, so the peer sees it come from that
    // port.
    const int sent = ::sendto(SocketFor(outgoing.from).get(),
                              reinterpret_cast<const char*>(outgoing.bytes.data()),
                              static_cast<int>(outgoing.bytes.size()), 0,
                              reinterpret_cast<const sockaddr*>(&to), sizeof to);
    if (sent == SOCKET_ERROR) {
      if (options.errors) {
        *options.errors << "camsim: sending to " << outgoing.to << " failed: " << LastSocketError()
                        << '\n';
      }
      return;
    }
    if (options.log) {
      *options.log << "send " << PortName(outgoing.from) << " port to " << outgoing.to << ": "
                   << DescribeDatagram(outgoing.bytes) << std::endl;
    }
  }

  void SaveState() {
    if (options.state_path.empty()) return;
    try {
      SaveCamerasFile(options.state_path, simulator.cameras());
    } catch (const Exception& error) {
      if (options.errors) *options.errors << "camsim: " << error.what() << '\n';
    }
  }

  void DrainWake() {
    char bytes[64];
    // Reads every wake byte still waiting; because the socket is non-blocking, recv fails once it
    // is empty and the loop ends.
    while (::recv(wake.get(), bytes, sizeof bytes, 0) > 0) {
    }
  }
};

Server::Server(Simulator& simulator, ServerOptions options)
    : impl_(std::make_unique<Impl>(simulator, std::move(options))) {
  if (!impl_->options.interface_name.empty()) {
    // Windows has no binding to an interface by name; the bind address does the same job.
    throw ServerError("binding to interface " + impl_->options.interface_name +
                      ": not available on Windows; give the interface's address instead");
  }
  impl_->search = OpenUdpSocket(impl_->options.bind_address, impl_->options.search_port);
  impl_->settings = OpenUdpSocket(impl_->options.bind_address, impl_->options.settings_port);
  // Read back so that a requested port 0 reports the port the system chose.
  impl_->search_port = BoundPort(impl_->search);
  impl_->settings_port = BoundPort(impl_->settings);
  // The wake socket takes any free loopback port, and its address is kept for Stop to send to.
  impl_->wake = OpenUdpSocket(Ipv4Address{127, 0, 0, 1}, 0);
  impl_->wake_address = ToSockaddr(Ipv4Address{127, 0, 0, 1}, BoundPort(impl_->wake));
}

Server::~Server() {
  if (impl_->catching_signals) {
    // The pointer is cleared before the handler is removed, so a handler call after this point
    // finds no server to stop.
    signal_server.store(nullptr);
    SetConsoleCtrlHandler(OnConsoleControl, FALSE);
  }
}

std::uint16_t Server::search_port() const {
  return impl_->search_port;
}
std::uint16_t Server::settings_port() const {
  return impl_->settings_port;
}

void Server::Stop() {
  // A socket of its own for the sender: the loop's sockets belong to the loop's thread.
  const Socket sender(::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP));
  // One byte is enough: select reports the wake socket readable, and Run returns.
  const char byte = 'x';
  ::sendto(sender.get(), &byte, 1, 0, reinterpret_cast<const sockaddr*>(&impl_->wake_address),
           sizeof impl_->wake_address);
}

void Server::CatchStopSignals() {
  // The pointer is set before the handler is installed, so the handler always has a server to
  // stop; a later server calling this takes the pointer over.
  signal_server.store(this);
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);
  impl_->catching_signals = true;
}

std::uint64_t Server::dropped_answers() const {
  return impl_->queue.dropped();
}

void Server::Run() {
  using std::chrono::milliseconds;
  std::optional<SteadyClock::time_point> deadline;
  if (impl_->options.lifetime_ms) {
    deadline = SteadyClock::now() + milliseconds(*impl_->options.lifetime_ms);
  }
  for (;;) {
    auto now = SteadyClock::now();
    if (deadline && now >= *deadline) return;
    impl_->SendDue(now);

    std::optional<SteadyClock::time_point> wake = deadline;
    // The earlier of the deadline and the next due answer; with neither, limit stays null and
    // select waits without a limit.
    if (const auto next = impl_->queue.NextDue()) wake = wake ? std::min(*wake, *next) : *next;
    timeval time{};
    timeval* limit = nullptr;
    if (wake) {
      // Rounded up and clamped to 0 to 60 000 ms, then split: 1500 ms gives 1 s and 500 000 µs.
      const auto left = std::chrono::ceil<milliseconds>(*wake - SteadyClock::now()).count();
      const auto wait_ms = std::clamp<decltype(left)>(left, 0, 60'000);
      time.tv_sec = static_cast<long>(wait_ms / 1000);
      time.tv_usec = static_cast<long>(wait_ms % 1000) * 1000;
      limit = &time;
    }

    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(impl_->search.get(), &readable);
    FD_SET(impl_->settings.get(), &readable);
    FD_SET(impl_->wake.get(), &readable);
    // Winsock ignores select's first argument. The sets are rebuilt each round because select
    // leaves only the ready sockets in them.
    const int ready = ::select(0, &readable, nullptr, nullptr, limit);
    if (ready == SOCKET_ERROR) {
      // An interrupted select starts the round again, so the deadline and due answers are checked
      // first.
      if (WSAGetLastError() == WSAEINTR) continue;
      ThrowSocketError("select");
    }
    // The wake is checked before the ports, so Stop ends the loop even with datagrams waiting, and
    // queued answers are never sent.
    if (FD_ISSET(impl_->wake.get(), &readable)) {
      impl_->DrainWake();
      return;
    }
    // Read again after select, so the time handed to the queue with new answers is when they
    // arrived.
    now = SteadyClock::now();
    if (FD_ISSET(impl_->search.get(), &readable)) impl_->Receive(Port::kSearch, now);
    if (FD_ISSET(impl_->settings.get(), &readable)) impl_->Receive(Port::kSettings, now);
  }
}

}  // namespace tessaly::camsim
