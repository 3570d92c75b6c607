/*
 * Runs the simulator over two UDP sockets, one for search and one for settings, with a nonblocking
 * pipe whose read end wakes the poll loop. Run sends the answers that are due, then waits in poll
 * until the earliest of the lifetime deadline and the queue's next due time. A byte on the pipe,
 * written by Stop or by the SIGINT/SIGTERM handler, ends Run; otherwise each readable socket gives
 * up to a batch of datagrams to the Simulator. The Simulator's Reaction may trigger a save of the
 * cameras and queues delayed answers. CatchStopSignals publishes the pipe's write end in one
 * global atomic, so only the last server to call it is woken by signals.
 */
#include "tools/camsim/server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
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

// The one place that reads errno.
std::string LastSystemError() {
  return std::strerror(errno);
}

// Formats the message from errno at the throw, so call it right after the failing system call,
// before anything else can overwrite errno.
[[noreturn]] void ThrowSystemError(const std::string& what) {
  throw ServerError(what + ": " + LastSystemError());
}

// Sole owner of a descriptor; -1 means none, and the destructor closes anything else.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  // The source is left at -1, so exactly one of the two objects closes the descriptor.
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  // Swaps rather than closes: the target's old descriptor moves into the source and is closed when
  // the source is destroyed.
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  int get() const { return fd_; }

 private:
  int fd_ = -1;
};

// The address bytes are copied as they are, already in network order; only the port needs htons,
// so port 8080 is stored as the bytes 0x1F 0x90.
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

// Throws ServerError on any failure; the descriptor is closed as fd goes out of scope. The option
// length passed with SO_BINDTODEVICE counts the name's terminating NUL. Port 0 lets the system
// choose a port, which BoundPort reads back.
FileDescriptor OpenUdpSocket(const ServerOptions& options, std::uint16_t port) {
  FileDescriptor fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (fd.get() < 0) ThrowSystemError("socket");
  if (!options.interface_name.empty()) {
    const std::string& name = options.interface_name;
    if (::setsockopt(fd.get(), SOL_SOCKET, SO_BINDTODEVICE, name.c_str(),
                     static_cast<socklen_t>(name.size() + 1)) != 0) {
      ThrowSystemError("binding to interface " + name);
    }
  }
  const sockaddr_in address = ToSockaddr(options.bind_address, port);
  if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ThrowSystemError("bind " + FormatIpAddress(options.bind_address) + ":" + std::to_string(port));
  }
  return fd;
}

// Asks the socket for its real port, so a requested port of 0 is reported as the port the system
// chose.
std::uint16_t BoundPort(const FileDescriptor& fd) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ThrowSystemError("getsockname");
  }
  return ntohs(address.sin_port);
}

// Write end of the wake pipe of the server that catches SIGINT and SIGTERM.
std::atomic<int> signal_wake_fd{-1};
// A signal handler may only touch lock-free atomics, and OnStopSignal reads this one.
static_assert(std::atomic<int>::is_always_lock_free);

// Uses only write, which may be called from a signal handler, and restores errno so the
// interrupted code does not see it change. The pipe is nonblocking, so on a full pipe the write
// fails instead of blocking, and the bytes already waiting still wake Run.
extern "C" void OnStopSignal(int) {
  const int saved_errno = errno;
  const int fd = signal_wake_fd.load();
  if (fd >= 0) {
    const char byte = 's';
    [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
  }
  errno = saved_errno;
}

// At most this many datagrams are taken from one socket per wake-up, so neither port starves
// the other or the queue of answers.
constexpr int kReceiveBatch = 64;

}  // namespace

struct Server::Impl {
  Simulator& simulator;
  ServerOptions options;
  FileDescriptor search;
  FileDescriptor settings;
  FileDescriptor wake_read;
  FileDescriptor wake_write;
  std::uint16_t search_port = 0;
  std::uint16_t settings_port = 0;
  // Answers waiting for their time, by due time and then in the order they were queued.
  AnswerQueue queue;
  // One byte larger than the maximum, so an oversized datagram reaches the simulator as
  // kMaxDatagramSize + 1 bytes instead of looking like a datagram of exactly the maximum size.
  std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(kMaxDatagramSize + 1);
  // Set by CatchStopSignals; the destructor resets the handlers only when this is true.
  bool catching_signals = false;

  // queue is built from options.queue_limits, which works only because options is declared before
  // queue and so has already been moved in.
  Impl(Simulator& sim, ServerOptions opts)
      : simulator(sim), options(std::move(opts)), queue(options.queue_limits) {}

  const FileDescriptor& SocketFor(Port port) const {
    return port == Port::kSearch ? search : settings;
  }

  // Reads until the socket is empty or kReceiveBatch datagrams are taken. MSG_DONTWAIT turns an
  // empty socket into EAGAIN, which ends the batch quietly; any other error is reported and also
  // ends it.
  void Receive(Port port, SteadyClock::time_point now) {
    for (int i = 0; i < kReceiveBatch; ++i) {
      sockaddr_in from{};
      socklen_t from_length = sizeof from;
      const ssize_t received =
          ::recvfrom(SocketFor(port).get(), buffer.data(), buffer.size(), MSG_DONTWAIT | MSG_TRUNC,
                     reinterpret_cast<sockaddr*>(&from), &from_length);
      if (received < 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && options.errors) {
          *options.errors << "camsim: receiving on the " << PortName(port)
                          << " port failed: " << LastSystemError() << '\n';
        }
        return;
      }
      // With MSG_TRUNC, received is the datagram's full length, which can exceed the buffer; min
      // keeps the span inside the bytes actually filled.
      const auto datagram = std::span<const std::uint8_t>(buffer).first(
          std::min(static_cast<std::size_t>(received), buffer.size()));
      const Peer peer = ToPeer(from);
      if (options.log) {
        *options.log << "recv " << PortName(port) << " port from " << peer << ": "
                     << DescribeDatagram(datagram) << std::endl;
      }
      Reaction reaction = simulator.OnDatagram(port, datagram, peer);
      // The state is saved after each datagram that changed a camera, before its answers are
      // queued.
      if (reaction.changed) SaveState();
      // All answers share the same receive time as their base; PushAll reports how many did not
      // fit under the queue limits.
      const std::size_t dropped = queue.PushAll(now, std::move(reaction.sends));
      if (dropped > 0 && options.log) LogDropped(*options.log, dropped, peer, queue);
    }
  }

  // Pops every answer due by now, earliest first, so a late wake-up sends all of the backlog at
  // once.
  void SendDue(SteadyClock::time_point now) {
    while (auto outgoing = queue.PopDue(now)) Send(*outgoing);
  }

  // A failed send is reported and the answer is dropped; it is not queued again.
  void Send(const Outgoing& outgoing) {
    const sockaddr_in to = ToSockaddr(outgoing.to.address, outgoing.to.port);
    const ssize_t sent =
        ::sendto(SocketFor(outgoing.from).get(), outgoing.bytes.data(), outgoing.bytes.size(), 0,
                 reinterpret_cast<const sockaddr*>(&to), sizeof to);
    if (sent < 0) {
      if (options.errors) {
        *options.errors << "camsim: sending to " << outgoing.to << " failed: " << LastSystemError()
                        << '\n';
      }
      return;
    }
    if (options.log) {
      *options.log << "send " << PortName(outgoing.from) << " port to " << outgoing.to << ": "
                   << DescribeDatagram(outgoing.bytes) << std::endl;
    }
  }

  // A failed save is reported but not rethrown, so serving continues with the in-memory cameras.
  void SaveState() {
    if (options.state_path.empty()) return;
    try {
      SaveCamerasFile(options.state_path, simulator.cameras());
    } catch (const Exception& error) {
      if (options.errors) *options.errors << "camsim: " << error.what() << '\n';
    }
  }

  // The pipe is nonblocking, so read returns -1 once it is empty and the loop ends instead of
  // blocking.
  void DrainWakePipe() {
    char bytes[64];
    while (::read(wake_read.get(), bytes, sizeof bytes) > 0) {
    }
  }
};

// Sockets, then ports, then the pipe; if any step throws, the Impl is destroyed and closes
// whatever was already opened.
Server::Server(Simulator& simulator, ServerOptions options)
    : impl_(std::make_unique<Impl>(simulator, std::move(options))) {
  impl_->search = OpenUdpSocket(impl_->options, impl_->options.search_port);
  impl_->settings = OpenUdpSocket(impl_->options, impl_->options.settings_port);
  impl_->search_port = BoundPort(impl_->search);
  impl_->settings_port = BoundPort(impl_->settings);
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_NONBLOCK | O_CLOEXEC) != 0) ThrowSystemError("pipe2");
  impl_->wake_read = FileDescriptor(pipe_fds[0]);
  impl_->wake_write = FileDescriptor(pipe_fds[1]);
}

// The global is cleared before the handlers are reset, so a signal in between finds -1 and never
// writes to the pipe that closes when impl_ is destroyed.
Server::~Server() {
  if (impl_->catching_signals) {
    signal_wake_fd.store(-1);
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
  }
}

std::uint16_t Server::search_port() const {
  return impl_->search_port;
}
std::uint16_t Server::settings_port() const {
  return impl_->settings_port;
}

// Run drains the pipe and returns when it finds this byte; it returns only after the poll it is in
// wakes up.
void Server::Stop() {
  const char byte = 'x';
  [[maybe_unused]] const ssize_t written = ::write(impl_->wake_write.get(), &byte, 1);
}

// The write end is published before the handlers are installed, so a signal that arrives at once
// already finds it. sa_flags stays 0, so poll is not restarted and Run sees EINTR, loops and then
// finds the byte.
void Server::CatchStopSignals() {
  signal_wake_fd.store(impl_->wake_write.get());
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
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
    // The deadline is checked before SendDue, so answers still queued when the lifetime ends are
    // never sent.
    if (deadline && now >= *deadline) return;
    impl_->SendDue(now);

    // Wakes for whichever comes first, the deadline or the next due answer; with neither, the
    // timeout stays -1 and poll waits for a datagram or the pipe.
    std::optional<SteadyClock::time_point> wake = deadline;
    if (const auto next = impl_->queue.NextDue()) wake = wake ? std::min(*wake, *next) : *next;
    int timeout_ms = -1;
    if (wake) {
      // Rounded up so poll does not return just before the due time and spin: 2.3 ms left gives 3.
      // A time already past gives a negative count, clamped to 0, and no wait is longer than 60 s.
      const auto left = std::chrono::ceil<milliseconds>(*wake - SteadyClock::now()).count();
      timeout_ms = static_cast<int>(std::clamp<decltype(left)>(left, 0, 60'000));
    }

    pollfd fds[] = {{impl_->search.get(), POLLIN, 0},
                    {impl_->settings.get(), POLLIN, 0},
                    {impl_->wake_read.get(), POLLIN, 0}};
    const int ready = ::poll(fds, std::size(fds), timeout_ms);
    if (ready < 0) {
      if (errno == EINTR) continue;
      ThrowSystemError("poll");
    }
    // The stop check comes first, so datagrams waiting on the sockets are left unread once a stop
    // is asked for.
    if (fds[2].revents != 0) {
      impl_->DrainWakePipe();
      return;
    }
    // Read again after poll, so answer delays count from the moment the datagrams are taken.
    now = SteadyClock::now();
    if (fds[0].revents != 0) impl_->Receive(Port::kSearch, now);
    if (fds[1].revents != 0) impl_->Receive(Port::kSettings, now);
  }
}

}  // namespace tessaly::camsim
