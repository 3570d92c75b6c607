#pragma once

// The UDP endpoint the camera exchanges send and receive through.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace tessaly {

// While it lives, Handle() is what the window system can sleep on until a datagram waits on the
// endpoint's socket (one that waits already too): the socket itself where the window system
// watches sockets, an event object the socket library sets where it waits on handles. -1 when the
// endpoint has nothing to offer; the waiter then waits on the socket alone, in slices.
class ReadinessWatch {
 public:
  ReadinessWatch() = default;
  ReadinessWatch(std::intptr_t handle, std::function<void()> end)
      : handle_(handle), end_(std::move(end)) {}
  ReadinessWatch(ReadinessWatch&& other) noexcept
      : handle_(std::exchange(other.handle_, -1)), end_(std::exchange(other.end_, {})) {}
  ReadinessWatch& operator=(ReadinessWatch&& other) noexcept {
    if (this != &other) {
      End();
      handle_ = std::exchange(other.handle_, -1);
      end_ = std::exchange(other.end_, {});
    }
    return *this;
  }
  ~ReadinessWatch() { End(); }

  std::intptr_t Handle() const { return handle_; }

 private:
  void End() {
    if (end_) std::exchange(end_, {})();
  }

  std::intptr_t handle_ = -1;
  std::function<void()> end_;
};

// What the camera exchanges need of a UDP endpoint. TUdpClient is the real one; tests drive the
// exchanges through scripted endpoints. Every failure is thrown as an ENetException subclass.
class UdpEndpoint {
 public:
  virtual ~UdpEndpoint() = default;

  virtual void SetActive(bool active) = 0;
  virtual bool Active() const = 0;
  virtual void SetBroadcastEnabled(bool enabled) = 0;
  virtual void SetHost(const std::string& host) = 0;
  virtual void SetPort(std::int32_t port) = 0;

  // Sends exactly one datagram to Host:Port.
  virtual void SendDatagram(const std::uint8_t* buffer, std::int32_t length) = 0;

  // Waits up to timeout_ms for one datagram and stores at most capacity bytes of it. Returns its
  // length, or 0 when nothing arrived in time. A datagram longer than capacity throws ESocketError
  // 10040 with its first capacity bytes stored.
  virtual std::int32_t ReceiveDatagram(std::uint8_t* buffer, std::int32_t capacity,
                                       std::int32_t timeout_ms) = 0;

  // Waits up to timeout_ms for a datagram to be waiting, without reading it. True when one is
  // (an empty datagram too); false at the time-out or when the wait failed.
  virtual bool WaitForDatagram(std::int32_t timeout_ms) = 0;

  // Starts a watch of the open socket (opened now if it is not) for waiting on it together with
  // the window system's events. Keep it only for one wait: on some platforms the socket works
  // differently while it is watched.
  virtual ReadinessWatch WatchReadable() { return {}; }

  // Drops datagrams already queued on the socket (answers to an earlier exchange), at most
  // max_datagrams of them. Returns how many were dropped. Opens nothing: with no open socket
  // there is nothing queued.
  virtual int DiscardPendingDatagrams(int max_datagrams) = 0;
};

}  // namespace tessaly
