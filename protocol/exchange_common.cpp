/*
 * Sets an endpoint up for a broadcast send and receives one datagram, reporting an oversized
 * datagram as truncated rather than failing.
 */
#include "protocol/exchange_common.h"

#include <algorithm>
#include <string>

#include "protocol/datagrams.h"
#include "transport/net_exceptions.h"
#include "transport/socket_errors.h"

namespace tessaly {

void PrepareBroadcast(UdpEndpoint& endpoint, std::uint16_t port) {
  endpoint.SetActive(true);
  endpoint.SetBroadcastEnabled(true);
  endpoint.SetHost(std::string(kBroadcastHost));
  endpoint.SetPort(port);
}

ReceivedBytes ReceiveWhatFits(UdpEndpoint& endpoint, std::uint8_t* buffer, std::int32_t capacity,
                              std::int32_t timeout_ms) {
  try {
    const std::int32_t length = endpoint.ReceiveDatagram(buffer, capacity, timeout_ms);
    // Clamping makes a negative length read as 0 and keeps the length within capacity.
    return {std::clamp(length, std::int32_t{0}, capacity), false};
  } catch (const ESocketError& error) {
    // Only the message-size error is absorbed; the buffer then holds the first capacity bytes.
    if (error.SocketErrorCode() != kWsaEMsgSize) throw;
    return {capacity, true};
  }
}

}  // namespace tessaly
