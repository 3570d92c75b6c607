#pragma once

// What the PC knows of its own network: the table of qualifying adapters and the network
// parameters, read once through an adapter source and kept for the PC page and the searches.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "hostinfo/adapter_source.h"

namespace tessaly {

// Room in the adapter table.
inline constexpr int kMaxAdapters = 4;

// Wired Ethernet with an IPv4 address: what the adapter table keeps.
bool AdapterQualifies(const AdapterRecord& record);

// When the adapter query reads the network parameters: with the adapters, or later, by
// ReadNetworkParams (the window reads the resolver once it is on the screen).
enum class NetworkParamsRead { kWithAdapters, kLater };

// The network parameters as last read, with the size of the block they were read into.
struct NetworkParamsBlock {
  std::uint32_t size = 0;
  bool read = false;     // false when the platform did not deliver them; values are then empty
  NetworkParams values;
};

// What the PC knows of its own network: the adapters that qualify (wired Ethernet with an IPv4
// address, at most four, in the platform's order) and the host's network parameters.
class HostNetwork {
 public:
  // Runs the adapter query against source. Returns true when the table holds an adapter after it.
  // When the source lists nothing, or cannot deliver its list, a trace line is written and the
  // table and the parameters stay as they were; otherwise the table is refilled and the
  // parameters are read again, also when no adapter qualified.
  // preferred_adapter, when not empty, names an interface to show first: when it qualifies it
  // becomes entry 0 (even if it was listed after four others); otherwise a trace line says so.
  // With kLater the parameters are dropped where they would be read, and ReadNetworkParams
  // reads them.
  bool FindNetworkAdapters(AdapterSource& source, std::string_view preferred_adapter = {},
                           NetworkParamsRead params_read = NetworkParamsRead::kWithAdapters);

  // Reads the network parameters in place of the ones held: one block at a time, grown once
  // when the platform asks for more room; a failed read leaves empty values.
  void ReadNetworkParams(AdapterSource& source);

  int adapter_count() const { return count_; }
  std::span<const AdapterRecord> adapters() const {
    return std::span<const AdapterRecord>(entries_.data(), static_cast<std::size_t>(count_));
  }

  // Null before the first query that got as far as reading them, and after release.
  const NetworkParamsBlock* network_params() const { return params_ ? &*params_ : nullptr; }

  // Drops the network parameters (the window does this when it closes). The table stays.
  void ReleaseNetworkParams() { params_.reset(); }

 private:
  std::array<AdapterRecord, kMaxAdapters> entries_{};
  int count_ = 0;
  std::optional<NetworkParamsBlock> params_;
};

// The process's one HostNetwork, and shorthands for it.
HostNetwork& TheHostNetwork();
bool FindNetworkAdapters(AdapterSource& source = SystemAdapterSource(),
                         std::string_view preferred_adapter = {});

// The seven texts of the PC network group, made from entry 0 and the network parameters.
struct PcNetworkTexts {
  std::string host_name;     // "host.domain"; "PC1." with an empty domain
  std::string mac_address;   // "00-1A-2B-3C-4D-5E"
  std::string adapter_name;  // the adapter's description
  std::string ip_address;
  std::string subnet_mask;
  std::string gateway;
  std::string dns_server;

  friend bool operator==(const PcNetworkTexts&, const PcNetworkTexts&) = default;
};

// Texts whose source is missing (no adapter in the table, parameters not held or not read)
// are empty.
PcNetworkTexts MakePcNetworkTexts(const HostNetwork& network);

}  // namespace tessaly
