#pragma once

// Where the PC's adapter list and network parameters come from: the interface each platform
// implements, with the record layouts and sizes the platform's own service uses.

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly {

// Interface types as the platform numbers them; only Ethernet qualifies.
inline constexpr std::uint32_t kAdapterTypeOther = 1;
inline constexpr std::uint32_t kAdapterTypeEthernet = 6;
inline constexpr std::uint32_t kAdapterTypePpp = 23;
inline constexpr std::uint32_t kAdapterTypeWireless = 71;

// Block sizes the platform's records take: one adapter record, and the network parameters with
// a single DNS server. A query is first asked with these (or with no block) and told the size it
// really needs.
inline constexpr std::uint32_t kAdapterRecordSize = 640;
inline constexpr std::uint32_t kNetworkParamsSize = 584;

inline constexpr std::string_view kNoIpAddress = "0.0.0.0";

// One network adapter as the platform lists it.
struct AdapterRecord {
  std::uint32_t type = kAdapterTypeOther;
  std::array<std::uint8_t, 8> address{};  // hardware address; the first address_length bytes count
  std::uint32_t address_length = 0;
  std::string description;                                  // e.g. "enp3s0 (e1000e)"
  std::string ip_address = std::string(kNoIpAddress);       // first IPv4 address, dotted
  std::string ip_mask = std::string(kNoIpAddress);          // its mask
  std::string gateway = std::string(kNoIpAddress);          // first default gateway
  std::string interface_name;                               // what a socket binds to, e.g. "enp3s0"
  std::uint32_t interface_index = 0;

  friend bool operator==(const AdapterRecord&, const AdapterRecord&) = default;
};
std::ostream& operator<<(std::ostream& out, const AdapterRecord& record);

// The host's network parameters.
struct NetworkParams {
  std::string host_name;
  std::string domain_name;  // empty when the host has none
  std::string dns_server;   // first DNS server, dotted; empty when none is configured

  friend bool operator==(const NetworkParams&, const NetworkParams&) = default;
};
std::ostream& operator<<(std::ostream& out, const NetworkParams& params);

// Answers of the platform's two queries.
enum class QueryStatus {
  kSuccess,
  kBufferOverflow,  // the block was missing or too small; the size needed was reported back
  kNoData,          // there is nothing to list; size 0 was reported back
  kFailed,
};
std::ostream& operator<<(std::ostream& out, QueryStatus status);

// Where the adapter list and the network parameters come from. Both queries follow the
// platform's two-call protocol: the caller passes a block (nullptr for none) and its size in
// bytes; when that is too small the source answers kBufferOverflow and writes the size it needs
// into `size`, and the caller asks again with a block of that size.
class AdapterSource {
 public:
  virtual ~AdapterSource() = default;

  // Adapters in the platform's stable order. Asked with no block, a source with adapters
  // answers kBufferOverflow and the list's size; one without any answers kNoData and size 0.
  virtual QueryStatus ReadAdapterList(std::vector<AdapterRecord>* adapters, std::uint32_t& size) = 0;

  virtual QueryStatus ReadNetworkParams(NetworkParams* params, std::uint32_t& size) = 0;
};

// The running system's adapters and network parameters.
AdapterSource& SystemAdapterSource();

}  // namespace tessaly
