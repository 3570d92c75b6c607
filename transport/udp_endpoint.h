#pragma once

// The UDP endpoint the camera exchanges send and receive through.

#include <cstdint>
#include <string>

namespace tessaly {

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

  // The platform's handle of the open socket (opened now if it is not), for waiting on it together
  // with other events; -1 when the endpoint has none to offer, and callers wait with
  // WaitForDatagram instead.
  virtual std::intptr_t WaitHandle() { return -1; }

  // Drops datagrams already queued on the socket (answers to an earlier exchange), at most
  // max_datagrams of them. Returns how many were dropped. Opens nothing: with no open socket
  // there is nothing queued.
  virtual int DiscardPendingDatagrams(int max_datagrams) = 0;
};

}  // namespace tessaly
