#pragma once

// The search and the settings write wait on the network inside a click handler, for up to
// several seconds. These wrappers cut every wait into short slices and run a pump between them,
// so the window keeps painting and answering the desktop's "are you alive?" checks meanwhile.
// What the exchanges see is unchanged: a receive still returns the first datagram within its
// time-out, or 0 when none came; a sleep still lasts as long as asked.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/clock.h"
#include "transport/udp_endpoint.h"

namespace tessaly {

// Longest stretch of waiting between two pumps.
inline constexpr std::uint32_t kResponsiveSliceMs = 40;

class ResponsiveEndpoint final : public UdpEndpoint {
 public:
  ResponsiveEndpoint(UdpEndpoint& inner, Clock& clock, std::function<void()> pump)
      : inner_(inner), clock_(clock), pump_(std::move(pump)) {}

  void SetActive(bool active) override { inner_.SetActive(active); }
  bool Active() const override { return inner_.Active(); }
  void SetBroadcastEnabled(bool enabled) override { inner_.SetBroadcastEnabled(enabled); }
  void SetHost(const std::string& host) override { inner_.SetHost(host); }
  void SetPort(std::int32_t port) override { inner_.SetPort(port); }
  void SendDatagram(const std::uint8_t* buffer, std::int32_t length) override {
    inner_.SendDatagram(buffer, length);
  }
  // Waits in slices for a datagram to be waiting, then reads it at once: an empty datagram ends
  // the receive with 0 as soon as it arrives, as on the endpoint itself.
  std::int32_t ReceiveDatagram(std::uint8_t* buffer, std::int32_t capacity,
                               std::int32_t timeout_ms) override;
  bool WaitForDatagram(std::int32_t timeout_ms) override;
  int DiscardPendingDatagrams(int max_datagrams) override {
    return inner_.DiscardPendingDatagrams(max_datagrams);
  }

 private:
  UdpEndpoint& inner_;
  Clock& clock_;
  std::function<void()> pump_;
};

class ResponsiveClock final : public Clock {
 public:
  ResponsiveClock(Clock& inner, std::function<void()> pump)
      : inner_(inner), pump_(std::move(pump)) {}

  std::uint32_t TickCount() override { return inner_.TickCount(); }
  void Sleep(std::uint32_t milliseconds) override;

 private:
  Clock& inner_;
  std::function<void()> pump_;
};

}  // namespace tessaly
