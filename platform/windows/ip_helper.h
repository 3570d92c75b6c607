#pragma once

// The IP Helper's functions the programs call, from IPHLPAPI.DLL loaded at the first call from
// the system folder only. IPHLPAPI is not one of the DLLs Windows always takes from its own
// folder (KnownDLLs): imported, a file of that name beside the program would be loaded instead.

#include <winsock2.h>
// After winsock2.h, which keeps windows.h from bringing the old winsock.h.
#include <iphlpapi.h>

namespace tessaly::ip_helper {

// The system's functions of the same names. When the DLL cannot be loaded they answer its load
// error (ERROR_MOD_NOT_FOUND, say), when it lacks the function ERROR_PROC_NOT_FOUND.
ULONG GetAdaptersInfo(IP_ADAPTER_INFO* adapters, ULONG* size);
DWORD GetNetworkParams(FIXED_INFO* params, ULONG* size);
DWORD GetIfEntry(MIB_IFROW* row);
DWORD GetIpForwardTable(MIB_IPFORWARDTABLE* table, ULONG* size, BOOL sorted);

}  // namespace tessaly::ip_helper
