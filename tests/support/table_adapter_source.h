#pragma once

// An adapter source that serves the adapters and network parameters a test sets, keeping to the
// platform's two-call protocol, for running the program's start-up without the machine's own
// network.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "hostinfo/adapter_source.h"
#include "platform/exception.h"

namespace tessaly::testing_gui {

class TableAdapterSource final : public AdapterSource {
 public:
  std::vector<AdapterRecord> adapters;
  NetworkParams params{"labpc", "lab.example", "10.77.0.53"};
  // When not empty, reading the adapter list throws tessaly::Exception with this message.
  std::string failure;
  // How often the adapter list was asked for (both calls of the protocol).
  int list_queries = 0;
  // How often the network parameters were asked for.
  int params_queries = 0;

  QueryStatus ReadAdapterList(std::vector<AdapterRecord>* block, std::uint32_t& size) override {
    ++list_queries;
    if (!failure.empty()) throw Exception(failure);
    const auto needed = static_cast<std::uint32_t>(adapters.size()) * kAdapterRecordSize;
    if (needed == 0) {
      size = 0;
      return QueryStatus::kNoData;
    }
    if (block == nullptr || size < needed) {
      size = needed;
      return QueryStatus::kBufferOverflow;
    }
    *block = adapters;
    return QueryStatus::kSuccess;
  }

  QueryStatus ReadNetworkParams(NetworkParams* block, std::uint32_t& size) override {
    ++params_queries;
    if (block == nullptr || size < kNetworkParamsSize) {
      size = kNetworkParamsSize;
      return QueryStatus::kBufferOverflow;
    }
    *block = params;
    return QueryStatus::kSuccess;
  }
};

// A wired adapter with an address, named like a Linux interface.
inline AdapterRecord WiredAdapter(std::string name, std::string ip_address, std::uint8_t mac_last,
                                  std::uint32_t index) {
  AdapterRecord record;
  record.type = kAdapterTypeEthernet;
  record.address = {0x02, 0x11, 0x22, 0x33, 0x44, mac_last, 0, 0};
  record.address_length = 6;
  record.description = name + " (veth)";
  record.ip_address = std::move(ip_address);
  record.ip_mask = "255.255.255.0";
  record.gateway = "10.77.0.1";
  record.interface_name = std::move(name);
  record.interface_index = index;
  return record;
}

}  // namespace tessaly::testing_gui
