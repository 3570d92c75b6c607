/*
 * Implements the UDP endpoint on one lazily created TSocketHandle held in binding_. Broadcast,
 * receive buffer and interface settings are stored first and applied when EnsureSocket opens the
 * socket, or at once on an open one. A send resolves host and interface before opening the socket,
 * so a bad name throws with none opened. While loading, SetActive only records the wanted state,
 * and Loaded applies it.
 */
#include "transport/udp_client.h"

#include <array>

#include "platform/debug_trace.h"
#include "transport/net_exceptions.h"
#include "transport/socket_errors.h"

namespace tessaly {

TUdpBase::~TUdpBase() {
  TUdpBase::CloseBinding();
}

void TUdpBase::SetActive(bool active) {
  // While loading, Active() reports pending_active_, so this compares against the remembered
  // value.
  if (active == Active()) return;
  if (Loading()) {
    pending_active_ = active;
    return;
  }
  if (active) {
    EnsureSocket();
  } else {
    CloseBinding();
  }
}

bool TUdpBase::Active() const {
  return (Loading() && pending_active_) || (binding_ != nullptr && binding_->Opened());
}

void TUdpBase::Loaded() {
  TNetComponent::Loaded();
  const bool active = pending_active_;
  // Taken and cleared before SetActive acts on it, so it is applied once.
  pending_active_ = false;
  SetActive(active);
}

void TUdpBase::SetBroadcastEnabled(bool enabled) {
  if (enabled == broadcast_enabled_) return;
  broadcast_enabled_ = enabled;
  // Only a socket that is really open takes it now; a remembered Active has none yet.
  if (binding_ != nullptr && binding_->Opened()) ApplyBroadcastOption();
}

void TUdpBase::SetOutgoingInterface(const std::string& name) {
  outgoing_interface_ = name;
  outgoing_interface_index_ = 0;
}

void TUdpBase::SetOutgoingInterfaceIndex(std::uint32_t index) {
  outgoing_interface_index_ = index;
  outgoing_interface_.clear();
}

TSocketHandle& TUdpBase::EnsureSocket() {
  // binding_ is null after CloseBinding, so a new handle is made; a handle whose socket was closed
  // is reused.
  if (binding_ == nullptr) binding_ = std::make_unique<TSocketHandle>(Stack());
  if (!binding_->Opened()) {
    binding_->AllocateSocket(kSockDgram, 0);
    ApplyBroadcastOption();
    ApplyReceiveBufferSize();
  }
  return *binding_;
}

void TUdpBase::CloseBinding() {
  binding_.reset();
}

void TUdpBase::ApplyBroadcastOption() {
  // -1 sets the option and 0 clears it; CheckSocketResult throws ESocketError if the system
  // refuses.
  const std::int32_t value = broadcast_enabled_ ? -1 : 0;
  Stack().CheckSocketResult(
      Stack().SetSocketOption(binding_->Handle(), kSolSocket, kSoBroadcast, &value, sizeof value));
}

void TUdpBase::SetReceiveBufferSize(std::int32_t bytes) {
  if (bytes == receive_buffer_size_) return;
  receive_buffer_size_ = bytes;
  if (binding_ != nullptr && binding_->Opened()) ApplyReceiveBufferSize();
}

void TUdpBase::ApplyReceiveBufferSize() {
  // Reset first so a 0 request or a failed read-back leaves 0, never a grant from an earlier
  // socket.
  granted_receive_buffer_size_ = 0;
  if (receive_buffer_size_ <= 0) return;
  TSocketStack& stack = Stack();
  const TSocketDescriptor socket = binding_->Handle();
  // A smaller queue is no reason to refuse a search: the failure is only reported.
  if (stack.SetSocketOption(socket, kSolSocket, kSoRcvBuf, &receive_buffer_size_,
                            sizeof receive_buffer_size_) == -1) {
    DebugTrace("receive buffer: asking for %d bytes failed with socket error %d\n",
               static_cast<int>(receive_buffer_size_), static_cast<int>(stack.LastError()));
  }
  std::int32_t granted = 0;
  std::int32_t length = sizeof granted;
  // A length that comes back different means the stored value is not a plain int, so it is not
  // used.
  if (stack.GetSocketOption(socket, kSolSocket, kSoRcvBuf, &granted, length) == -1 ||
      length != sizeof granted) {
    DebugTrace("receive buffer: the granted size cannot be read (socket error %d)\n",
               static_cast<int>(stack.LastError()));
    return;
  }
  granted_receive_buffer_size_ = granted;
  // A grant of 2097152 against a request of 4194304 prints the hint; a grant at or above the
  // request prints nothing after the sizes.
  DebugTrace("receive buffer: asked for %d bytes, the system granted %d%s\n",
             static_cast<int>(receive_buffer_size_), static_cast<int>(granted),
             granted < receive_buffer_size_ ? " (capped: raise net.core.rmem_max for more)" : "");
}

std::uint32_t TUdpBase::ResolveOutgoingInterface() {
  if (outgoing_interface_.empty()) return outgoing_interface_index_;
  const std::uint32_t index = Stack().InterfaceIndex(outgoing_interface_);
  // 0 is the stack's answer for an unknown name, so it cannot be taken for 'let the system route'.
  if (index == 0) throw EInterfaceNotFound(outgoing_interface_);
  return index;
}

void TUdpBase::SendDatagramTo(const std::string& host, std::int32_t port,
                              const std::uint8_t* buffer, std::int32_t length) {
  const std::string address = Stack().ResolveToAddressText(host);
  const std::uint32_t interface_index = ResolveOutgoingInterface();
  const TSocketHandle& binding = EnsureSocket();
  const std::int32_t sent =
      Stack().SendTo(binding.Handle(), buffer, length, 0, address, port, interface_index);
  if (sent == -1) {
    // The code is read before CheckSocketResult, which would throw the generic ESocketError
    // instead.
    if (Stack().LastError() == kWsaEMsgSize) throw EPackageSizeTooBig();
    Stack().CheckSocketResult(sent);
  }
  if (sent != length) throw ENotAllBytesSent();
}

std::int32_t TUdpBase::ReceiveDatagram(std::uint8_t* buffer, std::int32_t capacity,
                                       std::int32_t timeout_ms) {
  if (!WaitForDatagram(timeout_ms)) return 0;
  TSocketHandle& binding = *binding_;
  std::string sender_address;
  std::int32_t sender_port = 0;
  const std::int32_t received = binding.RecvFrom(buffer, capacity, sender_address, sender_port);
  // An empty datagram also returns 0, the same as a time-out.
  Stack().CheckSocketResult(received);
  return received;
}

bool TUdpBase::WaitForDatagram(std::int32_t timeout_ms) {
  // Only -1 is replaced; -2 and every other value go straight to the stack's Wait.
  if (timeout_ms == -1) timeout_ms = receive_timeout_;
  return EnsureSocket().WaitReadable(timeout_ms);
}

int TUdpBase::DiscardPendingDatagrams(int max_datagrams) {
  if (binding_ == nullptr || !binding_->Opened()) return 0;
  std::array<std::uint8_t, 2048> scratch{};
  int dropped = 0;
  // A failed or timed-out poll ends the loop; max_datagrams of 0 or less drops nothing.
  while (dropped < max_datagrams && binding_->WaitReadable(0)) {
    std::string sender_address;
    std::int32_t sender_port = 0;
    const std::int32_t received = binding_->RecvFrom(
        scratch.data(), static_cast<std::int32_t>(scratch.size()), sender_address, sender_port);
    // Too long for the scratch buffer still means the datagram is gone.
    if (received == -1 && Stack().LastError() != kWsaEMsgSize) Stack().CheckSocketResult(received);
    ++dropped;
  }
  return dropped;
}

ReadinessWatch TUdpBase::WatchReadable() {
  TSocketStack& stack = Stack();
  const TSocketDescriptor socket = EnsureSocket().Handle();
  const std::intptr_t handle = stack.BeginReadinessWatch(socket);
  // No handle: a default ReadinessWatch with no end call.
  if (handle == kInvalidSocket) return {};
  return ReadinessWatch(handle,
                        [&stack, socket, handle] { stack.EndReadinessWatch(socket, handle); });
}

void TUdpClient::SendDatagram(const std::uint8_t* buffer, std::int32_t length) {
  SendDatagramTo(Host(), Port(), buffer, length);
}

}  // namespace tessaly
