#pragma once

// The search loop as the program was first written, kept here only as the benchmarks' baseline:
// one receive of up to 500 ms, then a 50 ms pause, whatever the receive brought, until more than
// the time-out has passed since the send.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/clock.h"
#include "protocol/datagrams.h"
#include "transport/udp_endpoint.h"

namespace tessaly::bench {

struct BaselineSearch {
  std::vector<CameraRecord> found;  // in order of arrival, at most capacity
  std::uint32_t elapsed_ms = 0;
};

BaselineSearch DescriptionSearch(UdpEndpoint& endpoint, Clock& clock, std::int32_t timeout_s,
                                 std::size_t capacity);

}  // namespace tessaly::bench
