#pragma once

// Respond datagrams for the exchange tests, built by hand.

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "protocol/datagrams.h"
#include "tests/support/scripted_endpoint.h"

namespace tessaly::test_support {

// A respond datagram of the given length (longer ones are padded with 0xAB) carrying a MAC address
// and a camera description, cut to length.
inline Bytes RespondDatagram(std::string_view description, std::size_t length = kRecordSize,
                             MacAddress mac = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}) {
  Bytes bytes(std::max(length, kRecordSize), 0);
  std::copy(kRespondMagic.begin(), kRespondMagic.end(), bytes.begin());
  std::copy(mac.begin(), mac.end(), bytes.begin() + 20);
  bytes[304] = static_cast<std::uint8_t>(description.size());
  std::copy(description.begin(), description.end(), bytes.begin() + 305);
  std::fill(bytes.begin() + kRecordSize, bytes.end(), std::uint8_t{0xAB});
  bytes.resize(length);
  return bytes;
}

}  // namespace tessaly::test_support
