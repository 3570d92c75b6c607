#pragma once

// The adapter source on Windows: the IP Helper's GetAdaptersInfo and GetNetworkParams.

#include <winsock2.h>
// winsock2.h before iphlpapi.h, which would otherwise bring the old winsock.h through windows.h.
#include <iphlpapi.h>

#include <vector>

#include "hostinfo/adapter_source.h"

namespace tessaly {

// Adapters from GetAdaptersInfo and network parameters from GetNetworkParams, each asked with the
// caller's block size so that the two-call size protocol is the system's own.
class WindowsAdapterSource final : public AdapterSource {
 public:
  QueryStatus ReadAdapterList(std::vector<AdapterRecord>* adapters, std::uint32_t& size) override;
  QueryStatus ReadNetworkParams(NetworkParams* params, std::uint32_t& size) override;
};

// One IP Helper adapter record as the program keeps it. Texts end at their first zero byte or at
// the end of their slot, whichever comes first.
AdapterRecord AdapterRecordFromInfo(const IP_ADAPTER_INFO& info);

// The records of a GetAdaptersInfo list, following Next from first; empty for null.
std::vector<AdapterRecord> AdapterRecordsFromList(const IP_ADAPTER_INFO* first);

NetworkParams NetworkParamsFromFixedInfo(const FIXED_INFO& info);

// An IP Helper result code: ERROR_SUCCESS, ERROR_BUFFER_OVERFLOW, ERROR_NO_DATA, anything else.
QueryStatus QueryStatusFromResult(unsigned long result);

}  // namespace tessaly
