#pragma once

// The UDP endpoint: one socket, opened on first need and never bound by us. The system gives it a
// local port at its first send; every later send leaves from that port and every answer comes
// back to it until the socket is closed.

#include <cstdint>
#include <memory>
#include <string>

#include "transport/net_component.h"
#include "transport/socket_handle.h"
#include "transport/udp_endpoint.h"

namespace tessaly {

// The receive queue the program asks for on its socket: room for every answer of a full camera
// table among a burst of other traffic while the window pauses between receives.
inline constexpr std::int32_t kLargeReceiveBufferSize = 4 << 20;

class TUdpBase : public TNetComponent {
 public:
  static constexpr std::int32_t kDefaultReceiveTimeout = kWaitForever;

  TUdpBase() = default;
  // Closes the socket, then counts the component out of the shared stack.
  ~TUdpBase() override;

  // true opens the socket (EnsureSocket), false closes it. No change, no action.
  void SetActive(bool active);
  virtual bool Active() const;

  // SO_BROADCAST is set on every socket opened, to -1 or 0, and set again at once on an open
  // socket when this changes.
  void SetBroadcastEnabled(bool enabled);
  bool BroadcastEnabled() const { return broadcast_enabled_; }

  void SetHost(const std::string& host) { host_ = host; }
  const std::string& Host() const { return host_; }
  // Only the low 16 bits are used.
  void SetPort(std::int32_t port) { port_ = port; }
  std::int32_t Port() const { return port_; }
  // Used by ReceiveDatagram when it is passed -1; -2 waits without limit.
  void SetReceiveTimeout(std::int32_t timeout_ms) { receive_timeout_ = timeout_ms; }
  std::int32_t ReceiveTimeout() const { return receive_timeout_; }

  // The socket's receive queue (SO_RCVBUF), asked for on every socket opened and at once on an
  // open one; 0 leaves the system's default. Answers that arrive while the program is not
  // reading wait there, and a burst larger than the queue is dropped by the kernel. The request
  // is best effort: a refusal or a smaller grant is written to the debug output, never thrown.
  void SetReceiveBufferSize(std::int32_t bytes);
  std::int32_t ReceiveBufferSize() const { return receive_buffer_size_; }
  // What the system granted on the open socket, read back after the request; 0 before any
  // request or when it could not be read.
  std::int32_t GrantedReceiveBufferSize() const { return granted_receive_buffer_size_; }

  // The interface every datagram leaves through, by name (looked up at each send, so an adapter
  // that comes back with a new index still works) or by index. Empty name and index 0: the
  // system routes as usual. Setting one form clears the other.
  void SetOutgoingInterface(const std::string& name);
  void SetOutgoingInterfaceIndex(std::uint32_t index);
  const std::string& OutgoingInterface() const { return outgoing_interface_; }
  std::uint32_t OutgoingInterfaceIndex() const { return outgoing_interface_index_; }

  // Sends exactly one datagram. host is "LOCALHOST", numeric IPv4 text or a name to look up.
  void SendDatagramTo(const std::string& host, std::int32_t port, const std::uint8_t* buffer,
                      std::int32_t length);
  // Waits up to timeout_ms (-1: ReceiveTimeout, -2: no limit, 0: poll) for one datagram and
  // stores at most capacity bytes of it. Returns its length; 0 when none arrived in time or the
  // wait failed. Longer than capacity: ESocketError 10040 with the first capacity bytes stored.
  std::int32_t ReceiveDatagram(std::uint8_t* buffer, std::int32_t capacity,
                               std::int32_t timeout_ms);
  // The readability wait of ReceiveDatagram alone (same time-outs): true when a datagram waits.
  bool WaitForDatagram(std::int32_t timeout_ms);
  // Drops up to max_datagrams datagrams already queued on an open socket; returns how many.
  int DiscardPendingDatagrams(int max_datagrams);
  // A watch of the open socket (opened now if it is not) for the window system; its handle is
  // kInvalidSocket when the stack has none to offer.
  ReadinessWatch WatchReadable();

  // The open socket, opened now (with the broadcast option applied) if it is not.
  virtual TSocketHandle& EnsureSocket();

  // Applies an Active value remembered while loading.
  void Loaded() override;

 protected:
  // Frees the socket handle, closing its socket.
  virtual void CloseBinding();
  virtual void ApplyBroadcastOption();
  void ApplyReceiveBufferSize();

 private:
  std::uint32_t ResolveOutgoingInterface();

  std::unique_ptr<TSocketHandle> binding_;
  bool pending_active_ = false;
  bool broadcast_enabled_ = false;
  std::string host_;
  std::int32_t port_ = 0;
  std::int32_t receive_timeout_ = kDefaultReceiveTimeout;
  std::int32_t receive_buffer_size_ = 0;
  std::int32_t granted_receive_buffer_size_ = 0;
  std::string outgoing_interface_;
  std::uint32_t outgoing_interface_index_ = 0;
};

class TUdpClient : public TUdpBase, public UdpEndpoint {
 public:
  TUdpClient() = default;

  // SendDatagramTo(Host, Port, ...) with the values the properties hold now.
  void SendDatagram(const std::uint8_t* buffer, std::int32_t length) override;

  void SetActive(bool active) override { TUdpBase::SetActive(active); }
  bool Active() const override { return TUdpBase::Active(); }
  void SetBroadcastEnabled(bool enabled) override { TUdpBase::SetBroadcastEnabled(enabled); }
  void SetHost(const std::string& host) override { TUdpBase::SetHost(host); }
  void SetPort(std::int32_t port) override { TUdpBase::SetPort(port); }
  std::int32_t ReceiveDatagram(std::uint8_t* buffer, std::int32_t capacity,
                               std::int32_t timeout_ms) override {
    return TUdpBase::ReceiveDatagram(buffer, capacity, timeout_ms);
  }
  bool WaitForDatagram(std::int32_t timeout_ms) override {
    return TUdpBase::WaitForDatagram(timeout_ms);
  }
  int DiscardPendingDatagrams(int max_datagrams) override {
    return TUdpBase::DiscardPendingDatagrams(max_datagrams);
  }
  ReadinessWatch WatchReadable() override { return TUdpBase::WatchReadable(); }
};

}  // namespace tessaly
