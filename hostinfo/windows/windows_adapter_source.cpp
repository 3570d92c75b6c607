/*
 * Turns the IP Helper's structures into the program's adapter records and network parameters. Both
 * queries pass the caller's size straight to the system and copy back the length it reports, so on
 * kBufferOverflow the caller learns the size to retry with. Blocks are allocated as arrays of the
 * structure type, with the byte length rounded up to whole elements.
 */
#include "hostinfo/windows/windows_adapter_source.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/windows/ip_helper.h"

namespace tessaly {
namespace {

template <std::size_t N>
std::string SlotText(const char (&slot)[N]) {
  // The length is bounded by N, so a slot filled to its end without a zero is still read only
  // within the slot.
  return std::string(slot, strnlen(slot, N));
}

// An empty address slot reads as no address, the way the list shows an adapter without one.
std::string AddressText(const IP_ADDRESS_STRING& address) {
  std::string text = SlotText(address.String);
  return text.empty() ? std::string(kNoIpAddress) : text;
}

}  // namespace

AdapterRecord AdapterRecordFromInfo(const IP_ADAPTER_INFO& info) {
  AdapterRecord record;
  record.type = info.Type;
  record.address_length = std::min<std::uint32_t>(info.AddressLength, record.address.size());
  // The whole address array is copied; address_length tells how many of its bytes count.
  std::memcpy(record.address.data(), info.Address, record.address.size());
  record.description = SlotText(info.Description);
  record.ip_address = AddressText(info.IpAddressList.IpAddress);
  record.ip_mask = AddressText(info.IpAddressList.IpMask);
  // Only the first entry of each address list is kept.
  record.gateway = AddressText(info.GatewayList.IpAddress);
  record.interface_name = SlotText(info.AdapterName);
  record.interface_index = info.Index;
  return record;
}

// Follows Next through the list the system wrote into the caller's block; the records are copies,
// so they outlive the block.
std::vector<AdapterRecord> AdapterRecordsFromList(const IP_ADAPTER_INFO* first) {
  std::vector<AdapterRecord> records;
  for (const IP_ADAPTER_INFO* info = first; info != nullptr; info = info->Next) {
    records.push_back(AdapterRecordFromInfo(*info));
  }
  return records;
}

NetworkParams NetworkParamsFromFixedInfo(const FIXED_INFO& info) {
  NetworkParams params;
  params.host_name = SlotText(info.HostName);
  params.domain_name = SlotText(info.DomainName);
  // Only the first DNS server of the list is kept.
  params.dns_server = SlotText(info.DnsServerList.IpAddress.String);
  return params;
}

QueryStatus QueryStatusFromResult(unsigned long result) {
  switch (result) {
    case ERROR_SUCCESS:
      return QueryStatus::kSuccess;
    case ERROR_BUFFER_OVERFLOW:
      return QueryStatus::kBufferOverflow;
    case ERROR_NO_DATA:
      return QueryStatus::kNoData;
    default:
      return QueryStatus::kFailed;
  }
}

QueryStatus WindowsAdapterSource::ReadAdapterList(std::vector<AdapterRecord>* adapters,
                                                  std::uint32_t& size) {
  ULONG length = size;
  if (adapters == nullptr) {
    // A null adapter list is the size query: the system receives no block and reports the length
    // it needs.
    const auto status = QueryStatusFromResult(ip_helper::GetAdaptersInfo(nullptr, &length));
    size = length;
    return status;
  }
  // IP_ADAPTER_INFO wants the alignment of its own type, which a byte vector does not promise.
  std::vector<IP_ADAPTER_INFO> block((length + sizeof(IP_ADAPTER_INFO) - 1) /
                                     sizeof(IP_ADAPTER_INFO));
  // For example, a length of one and a half structures allocates two elements. A zero length
  // leaves the block empty, and a null pointer is passed.
  const auto status = QueryStatusFromResult(
      ip_helper::GetAdaptersInfo(block.empty() ? nullptr : block.data(), &length));
  // Size is copied back on every status, so an overflow hands the caller the length for the next
  // call.
  size = length;
  if (status == QueryStatus::kSuccess) {
    *adapters = AdapterRecordsFromList(block.empty() ? nullptr : block.data());
  }
  return status;
}

QueryStatus WindowsAdapterSource::ReadNetworkParams(NetworkParams* params, std::uint32_t& size) {
  ULONG length = size;
  // A null params gives an empty block and a null pointer, making the call a size query; values
  // are converted only from a filled block.
  std::vector<FIXED_INFO> block(
      params == nullptr ? 0 : (length + sizeof(FIXED_INFO) - 1) / sizeof(FIXED_INFO));
  const auto status = QueryStatusFromResult(
      ip_helper::GetNetworkParams(block.empty() ? nullptr : block.data(), &length));
  size = length;
  if (status == QueryStatus::kSuccess && !block.empty()) {
    *params = NetworkParamsFromFixedInfo(block.front());
  }
  return status;
}

AdapterSource& SystemAdapterSource() {
  // A single instance per process, built on first use.
  static WindowsAdapterSource source;
  return source;
}

}  // namespace tessaly
