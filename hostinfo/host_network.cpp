#include "hostinfo/host_network.h"

#include <algorithm>
#include <span>
#include <vector>

#include "platform/debug_trace.h"
#include "base/addresses.h"

namespace tessaly {
namespace {

bool Qualifies(const AdapterRecord& record) {
  return record.type == kAdapterTypeEthernet && record.ip_address != kNoIpAddress;
}

}  // namespace

bool AdapterQualifies(const AdapterRecord& record) { return Qualifies(record); }

bool HostNetwork::FindNetworkAdapters(AdapterSource& source, std::string_view preferred_adapter,
                                      NetworkParamsRead params_read) {
  // First ask for the size only; its status says nothing the size does not.
  std::uint32_t size = 0;
  source.ReadAdapterList(nullptr, size);
  if (size == 0) {
    DebugTrace("GetAdaptersInfo(), buff_size = 0\n");
    return false;
  }
  std::vector<AdapterRecord> list;
  if (source.ReadAdapterList(&list, size) != QueryStatus::kSuccess) {
    DebugTrace("GetAdaptersInfo()==false\n");
    return false;
  }

  // Qualifying adapters in list order. The walk stops at four, unless a preferred adapter is
  // still to be found further on.
  std::vector<const AdapterRecord*> chosen;
  bool preferred_found = false;
  for (const AdapterRecord& record : list) {
    if (!Qualifies(record)) continue;
    const bool is_preferred = !preferred_adapter.empty() && record.interface_name == preferred_adapter;
    if (is_preferred) {
      chosen.insert(chosen.begin(), &record);
      preferred_found = true;
    } else if (chosen.size() < static_cast<std::size_t>(kMaxAdapters)) {
      chosen.push_back(&record);
    }
    const bool still_looking = !preferred_adapter.empty() && !preferred_found;
    if (chosen.size() >= static_cast<std::size_t>(kMaxAdapters) && !still_looking) break;
  }
  if (chosen.size() > static_cast<std::size_t>(kMaxAdapters)) chosen.resize(kMaxAdapters);

  count_ = 0;
  for (const AdapterRecord* record : chosen) entries_[static_cast<std::size_t>(count_++)] = *record;

  if (!preferred_adapter.empty() && !preferred_found && count_ > 0) {
    const std::string wanted(preferred_adapter);
    DebugTrace("adapter '%s' not usable, using '%s'\n", wanted.c_str(), entries_[0].interface_name.c_str());
  }

  if (params_read == NetworkParamsRead::kWithAdapters) {
    ReadNetworkParams(source);
  } else {
    params_.reset();  // no block from an earlier query stays behind the new table
  }
  return count_ > 0;
}

void HostNetwork::ReadNetworkParams(AdapterSource& source) {
  params_.reset();  // one block at a time: the old one goes before the new one is read

  NetworkParamsBlock block{kNetworkParamsSize, false, {}};
  std::uint32_t size = block.size;
  QueryStatus status = source.ReadNetworkParams(&block.values, size);
  if (status == QueryStatus::kBufferOverflow) {
    block = NetworkParamsBlock{size, false, {}};
    status = source.ReadNetworkParams(&block.values, size);
  }
  block.read = status == QueryStatus::kSuccess;
  if (!block.read) block.values = {};  // whatever a failed read left behind is not shown
  params_ = std::move(block);
}

HostNetwork& TheHostNetwork() {
  static HostNetwork network;
  return network;
}

bool FindNetworkAdapters(AdapterSource& source, std::string_view preferred_adapter) {
  return TheHostNetwork().FindNetworkAdapters(source, preferred_adapter);
}


PcNetworkTexts MakePcNetworkTexts(const HostNetwork& network) {
  PcNetworkTexts texts;
  if (network.adapter_count() > 0) {
    const AdapterRecord& shown = network.adapters().front();
    texts.mac_address = FormatMacAddress(std::span<const std::uint8_t, 6>(shown.address.data(), 6));
    texts.adapter_name = shown.description;
    texts.ip_address = shown.ip_address;
    texts.subnet_mask = shown.ip_mask;
    texts.gateway = shown.gateway;
  }
  const NetworkParamsBlock* params = network.network_params();
  if (params != nullptr && params->read) {
    texts.host_name = params->values.host_name + "." + params->values.domain_name;
    texts.dns_server = params->values.dns_server;
  }
  return texts;
}

}  // namespace tessaly
