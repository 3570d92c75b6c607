/*
 * Provides the socket layer of the simulator on POSIX: two UDP sockets, for search and settings,
 * plus a nonblocking wake pipe, all opened in the constructor. The caller owns the loop: Wait
 * polls the three descriptors and reports either a stop, when the pipe holds data, or which
 * sockets are readable. Receive takes one datagram per call, and Send returns the error text,
 * which is empty on success. Wake and the SIGINT/SIGTERM handler write a byte to the pipe;
 * CatchStopSignals publishes its write end in one global atomic, so only the last object to call
 * it is woken by signals.
 */
#include "tools/camsim/server_sockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "base/unique_socket.h"
#include "tools/camsim/socket_address.h"

namespace tessaly::camsim {
namespace {

// The one place that reads errno.
std::string LastSystemError() {
  return std::strerror(errno);
}

// Formats the message from errno at the throw, so call it right after the failing system call.
[[noreturn]] void ThrowSystemError(const std::string& what) {
  throw ServerError(what + ": " + LastSystemError());
}

// The sockets and pipe ends here are plain POSIX descriptors, so one close serves all of them.
struct CloseDescriptor {
  void operator()(TSocketDescriptor fd) const noexcept { ::close(static_cast<int>(fd)); }
};

// A socket, or an end of the wake pipe, which closes the same way.
using Descriptor = UniqueSocket<CloseDescriptor>;

int Fd(const Descriptor& descriptor) {
  return static_cast<int>(descriptor.get());
}

sockaddr_in ToSockaddr(const Ipv4Address& address, std::uint16_t port) {
  return ToSockaddrIn<sockaddr_in>(AF_INET, address, port);
}

// Throws ServerError on any failure. The SO_BINDTODEVICE length counts the name's terminating NUL,
// and port 0 lets the system choose the port.
Descriptor OpenUdpSocket(const ServerOptions& options, std::uint16_t port) {
  Descriptor socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (!socket) ThrowSystemError("socket");
  if (!options.interface_name.empty()) {
    const std::string& name = options.interface_name;
    if (::setsockopt(Fd(socket), SOL_SOCKET, SO_BINDTODEVICE, name.c_str(),
                     static_cast<socklen_t>(name.size() + 1)) != 0) {
      ThrowSystemError("binding to interface " + name);
    }
  }
  const sockaddr_in address = ToSockaddr(options.bind_address, port);
  if (::bind(Fd(socket), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ThrowSystemError("bind " + FormatIpAddress(options.bind_address) + ":" + std::to_string(port));
  }
  return socket;
}

// Reads back the real port, so a requested port of 0 is reported as the one the system chose.
std::uint16_t BoundPortOf(const Descriptor& socket) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (::getsockname(Fd(socket), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ThrowSystemError("getsockname");
  }
  return ntohs(address.sin_port);
}

// Write end of the wake pipe of the server that catches SIGINT and SIGTERM.
std::atomic<int> signal_wake_fd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

// Uses only write, which may be called from a signal handler, and restores errno for the
// interrupted code; on a full nonblocking pipe the write simply fails.
extern "C" void OnStopSignal(int) {
  const int saved_errno = errno;
  const int fd = signal_wake_fd.load();
  if (fd >= 0) {
    const char byte = 's';
    [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
  }
  errno = saved_errno;
}

class PosixServerSockets final : public ServerSockets {
 public:
  // Members are initialised in declaration order, so the ports are read only after both sockets
  // are open; moving the port members above the sockets would query sockets that are not open yet.
  explicit PosixServerSockets(const ServerOptions& options)
      : search_(OpenUdpSocket(options, options.search_port)),
        settings_(OpenUdpSocket(options, options.settings_port)),
        search_port_(BoundPortOf(search_)),
        settings_port_(BoundPortOf(settings_)) {
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_NONBLOCK | O_CLOEXEC) != 0) ThrowSystemError("pipe2");
    wake_read_.reset(pipe_fds[0]);
    wake_write_.reset(pipe_fds[1]);
  }

  // The global is cleared before the handlers are reset, so a late signal never writes to the pipe
  // as it closes.
  ~PosixServerSockets() override {
    if (catching_signals_) {
      signal_wake_fd.store(-1);
      ::signal(SIGINT, SIG_DFL);
      ::signal(SIGTERM, SIG_DFL);
    }
  }

  std::uint16_t BoundPort(Port port) const override {
    return port == Port::kSearch ? search_port_ : settings_port_;
  }

  // An interrupted poll returns a default Readiness, which the caller treats as nothing ready and
  // waits again. A stop takes precedence over readable sockets, which are then not reported.
  Readiness Wait(int timeout_ms) override {
    pollfd fds[] = {
        {Fd(search_), POLLIN, 0}, {Fd(settings_), POLLIN, 0}, {Fd(wake_read_), POLLIN, 0}};
    if (::poll(fds, std::size(fds), timeout_ms) < 0) {
      if (errno == EINTR) return {};
      ThrowSystemError("poll");
    }
    if (fds[2].revents != 0) {
      DrainWakePipe();
      return {.stop = true};
    }
    return {.search = fds[0].revents != 0, .settings = fds[1].revents != 0};
  }

  // Returns an empty Received when the socket is empty or the call was interrupted. Because of
  // MSG_TRUNC, the length returned is the datagram's full length and can exceed buffer.size(), so
  // the caller must limit it to the buffer.
  Received Receive(Port port, std::span<std::uint8_t> buffer) override {
    sockaddr_in from{};
    socklen_t from_length = sizeof from;
    // MSG_TRUNC: the datagram's whole length, even when the buffer holds only its start.
    const ssize_t received =
        ::recvfrom(Fd(SocketFor(port)), buffer.data(), buffer.size(), MSG_DONTWAIT | MSG_TRUNC,
                   reinterpret_cast<sockaddr*>(&from), &from_length);
    if (received < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return {};
      return Received::Failed(LastSystemError());
    }
    return Received::Datagram(static_cast<std::size_t>(received), ToPeer(from));
  }

  // Returns the system's error text on failure and an empty string on success; nothing is retried.
  std::string Send(Port from, std::span<const std::uint8_t> bytes, const Peer& to) override {
    const sockaddr_in address = ToSockaddr(to.address, to.port);
    if (::sendto(Fd(SocketFor(from)), bytes.data(), bytes.size(), 0,
                 reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0) {
      return LastSystemError();
    }
    return {};
  }

  // The pipe is nonblocking, so on a full pipe this write fails, but the bytes already waiting
  // still end the next Wait.
  void Wake() override {
    const char byte = 'x';
    [[maybe_unused]] const ssize_t written = ::write(Fd(wake_write_), &byte, 1);
  }

  // The write end is published before the handlers are installed, and sa_flags stays 0, so a
  // signal interrupts poll instead of restarting it.
  void CatchStopSignals() override {
    signal_wake_fd.store(Fd(wake_write_));
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    catching_signals_ = true;
  }

 private:
  const Descriptor& SocketFor(Port port) const {
    return port == Port::kSearch ? search_ : settings_;
  }

  // Reads until the nonblocking pipe is empty, so a later Wait is not stopped by an old byte.
  void DrainWakePipe() {
    char bytes[64];
    while (::read(Fd(wake_read_), bytes, sizeof bytes) > 0) {
    }
  }

  Descriptor search_;
  Descriptor settings_;
  std::uint16_t search_port_;
  std::uint16_t settings_port_;
  Descriptor wake_read_;
  Descriptor wake_write_;
  // Set by CatchStopSignals; only then does the destructor reset the handlers.
  bool catching_signals_ = false;
};

}  // namespace

// Throws ServerError when a socket or the pipe cannot be set up.
std::unique_ptr<ServerSockets> OpenServerSockets(const ServerOptions& options) {
  return std::make_unique<PosixServerSockets>(options);
}

}  // namespace tessaly::camsim
