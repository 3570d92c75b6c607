#pragma once

// A socket with one owner: move-only, closed exactly once, by whoever holds it last. The
// descriptor is a plain integer wide enough for every system's (a Winsock SOCKET is as wide as a
// pointer), so no system header comes with it; the owner says how its sockets close, since the
// endpoint closes through its run-time bound socket library and the simulator through the
// system's call.

#include <cstdint>
#include <utility>

namespace tessaly {

using TSocketDescriptor = std::intptr_t;
// What a failed open gives on every system: -1 from socket(), INVALID_SOCKET (~0) from Winsock.
inline constexpr TSocketDescriptor kInvalidSocket = -1;

// Closer: a callable `void(TSocketDescriptor) noexcept`, called once for each valid descriptor
// given up. It travels with the descriptor when the socket moves.
template <typename Closer>
class UniqueSocket {
 public:
  UniqueSocket() = default;
  explicit UniqueSocket(Closer closer) noexcept : closer_(std::move(closer)) {}
  // Takes over descriptor; kInvalidSocket (a failed open) leaves this socket empty.
  UniqueSocket(TSocketDescriptor descriptor, Closer closer) noexcept
      : descriptor_(descriptor), closer_(std::move(closer)) {}
  explicit UniqueSocket(TSocketDescriptor descriptor) noexcept : descriptor_(descriptor) {}
  ~UniqueSocket() { reset(); }

  UniqueSocket(const UniqueSocket&) = delete;
  UniqueSocket& operator=(const UniqueSocket&) = delete;
  UniqueSocket(UniqueSocket&& other) noexcept
      : descriptor_(other.release()), closer_(std::move(other.closer_)) {}
  UniqueSocket& operator=(UniqueSocket&& other) noexcept {
    if (this != &other) {
      const TSocketDescriptor taken = other.release();
      reset();
      closer_ = std::move(other.closer_);
      descriptor_ = taken;
    }
    return *this;
  }

  // The one test of an open's result.
  bool valid() const noexcept { return descriptor_ != kInvalidSocket; }
  explicit operator bool() const noexcept { return valid(); }
  TSocketDescriptor get() const noexcept { return descriptor_; }
  const Closer& closer() const noexcept { return closer_; }

  // Gives the descriptor up without closing it; the socket is empty afterwards.
  TSocketDescriptor release() noexcept { return std::exchange(descriptor_, kInvalidSocket); }
  // Closes the socket held, if any, then holds descriptor.
  void reset(TSocketDescriptor descriptor = kInvalidSocket) noexcept {
    const TSocketDescriptor old = std::exchange(descriptor_, descriptor);
    if (old != kInvalidSocket) closer_(old);
  }

 private:
  TSocketDescriptor descriptor_ = kInvalidSocket;
  Closer closer_{};
};

}  // namespace tessaly
