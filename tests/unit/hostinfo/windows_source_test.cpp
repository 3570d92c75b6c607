// IP Helper's records as the program keeps them, and the system's two-call size protocol.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "hostinfo/host_network.h"
#include "hostinfo/windows/windows_adapter_source.h"

namespace tessaly {
namespace {

// Copies at most N bytes. Shorter texts are zero-padded, which lets tests fill a slot exactly.
template <std::size_t N>
void Put(char (&slot)[N], const char* text) {
  std::strncpy(slot, text, N);  // a text of N characters fills the slot without a zero
}

// Builds one system adapter record with index 7 and a six-byte hardware address; the caller
// chooses the type and the address texts.
IP_ADAPTER_INFO Info(UINT type, const char* description, const char* ip, const char* mask,
                     const char* gateway) {
  IP_ADAPTER_INFO info{};
  info.Type = type;
  info.Index = 7;
  info.AddressLength = 6;
  const BYTE mac[] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
  std::memcpy(info.Address, mac, sizeof mac);
  // The adapter name slot takes the braced identifier text, which the converter keeps as
  // interface_name.
  Put(info.AdapterName, "{4D36E972-E325-11CE-BFC1-08002BE10318}");
  Put(info.Description, description);
  Put(info.IpAddressList.IpAddress.String, ip);
  Put(info.IpAddressList.IpMask.String, mask);
  Put(info.GatewayList.IpAddress.String, gateway);
  return info;
}

// A full record maps member for member. The six address bytes land in an eight-byte array whose
// two unused bytes stay zero.
TEST(WindowsAdapterRecordTest, KeepsTheMembersTheProgramReads) {
  const AdapterRecord record = AdapterRecordFromInfo(Info(
      MIB_IF_TYPE_ETHERNET, "Intel(R) Ethernet", "192.168.1.20", "255.255.255.0", "192.168.1.1"));
  EXPECT_EQ(record.type, kAdapterTypeEthernet);
  EXPECT_EQ(record.address_length, 6u);
  EXPECT_EQ(record.address,
            (std::array<std::uint8_t, 8>{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0, 0}));
  EXPECT_EQ(record.description, "Intel(R) Ethernet");
  EXPECT_EQ(record.ip_address, "192.168.1.20");
  EXPECT_EQ(record.ip_mask, "255.255.255.0");
  EXPECT_EQ(record.gateway, "192.168.1.1");
  EXPECT_EQ(record.interface_name, "{4D36E972-E325-11CE-BFC1-08002BE10318}");
  EXPECT_EQ(record.interface_index, 7u);
}

// Covers two overrun risks. A text slot may have no terminator, and an address length may exceed
// the record's array.
TEST(WindowsAdapterRecordTest, SlotsWithoutAZeroAndEmptyAddressesAreReadSafely) {
  const std::string longest(131, 'd');
  IP_ADAPTER_INFO info = Info(IF_TYPE_IEEE80211, "", "", "", "");
  // All 132 bytes of Description become 'd', so the read must stop at the slot's end, giving 131 +
  // 1 = 132 characters.
  std::memset(info.Description, 'd', sizeof info.Description);  // no terminating zero at all
  // The length 200 is clamped to the eight bytes the record's address array holds.
  info.AddressLength = 200;                                     // more than the record holds
  const AdapterRecord record = AdapterRecordFromInfo(info);
  EXPECT_EQ(record.description, longest + "d");  // the whole 132-byte slot, nothing beyond
  EXPECT_EQ(record.address_length, 8u);
  EXPECT_EQ(record.type, kAdapterTypeWireless);
  // An empty address text is reported as the all-zero address.
  EXPECT_EQ(record.ip_address, "0.0.0.0");  // an adapter without an address
  EXPECT_EQ(record.gateway, "0.0.0.0");
}

// The converter walks Next pointers from the head and keeps the list order.
TEST(WindowsAdapterRecordTest, ListFollowsNextInOrder) {
  // The second record is declared first so it is still alive when the first one points at it.
  IP_ADAPTER_INFO second = Info(MIB_IF_TYPE_PPP, "second", "10.0.0.2", "255.0.0.0", "0.0.0.0");
  IP_ADAPTER_INFO first = Info(MIB_IF_TYPE_ETHERNET, "first", "10.0.0.1", "255.0.0.0", "0.0.0.0");
  first.Next = &second;
  const auto records = AdapterRecordsFromList(&first);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].description, "first");
  EXPECT_EQ(records[1].description, "second");
  EXPECT_EQ(records[1].type, kAdapterTypePpp);
  // A null head gives an empty list.
  EXPECT_TRUE(AdapterRecordsFromList(nullptr).empty());
}

// Host name, domain and the first DNS server are read straight from their slots. An empty domain
// stays empty.
TEST(WindowsNetworkParamsTest, HostDomainAndFirstDnsServer) {
  FIXED_INFO info{};
  Put(info.HostName, "PC1");
  Put(info.DomainName, "");
  Put(info.DnsServerList.IpAddress.String, "192.168.1.1");
  const NetworkParams params = NetworkParamsFromFixedInfo(info);
  EXPECT_EQ(params.host_name, "PC1");
  EXPECT_EQ(params.domain_name, "");
  EXPECT_EQ(params.dns_server, "192.168.1.1");
}

// Three system codes have their own status. Any other code, such as an invalid parameter, maps to
// kFailed.
TEST(WindowsQueryStatusTest, ResultCodes) {
  EXPECT_EQ(QueryStatusFromResult(ERROR_SUCCESS), QueryStatus::kSuccess);
  EXPECT_EQ(QueryStatusFromResult(ERROR_BUFFER_OVERFLOW), QueryStatus::kBufferOverflow);
  EXPECT_EQ(QueryStatusFromResult(ERROR_NO_DATA), QueryStatus::kNoData);
  EXPECT_EQ(QueryStatusFromResult(ERROR_INVALID_PARAMETER), QueryStatus::kFailed);
}

// The running system (under Wine: the machine's own interfaces, read only).
TEST(WindowsAdapterSourceTest, SizeFirstThenTheListInThatSize) {
  // Uses the real system call, so the results depend on the host. A machine with no adapters ends
  // the test early after the size check.
  WindowsAdapterSource source;
  std::uint32_t size = 0;
  const QueryStatus asked = source.ReadAdapterList(nullptr, size);
  if (asked == QueryStatus::kNoData) {
    EXPECT_EQ(size, 0u);
    return;
  }
  ASSERT_EQ(asked, QueryStatus::kBufferOverflow);
  ASSERT_GT(size, 0u);
  std::vector<AdapterRecord> adapters;
  ASSERT_EQ(source.ReadAdapterList(&adapters, size), QueryStatus::kSuccess);
  EXPECT_FALSE(adapters.empty());
  // Each returned record came from at least one full system record in the buffer, so the count is
  // bounded by the size.
  EXPECT_LE(adapters.size() * sizeof(IP_ADAPTER_INFO), size);
  // A live adapter never has interface index zero.
  for (const AdapterRecord& adapter : adapters) EXPECT_NE(adapter.interface_index, 0u) << adapter;

  // A size too small for even one system record must be refused. The refusal writes back the size
  // reported earlier and leaves the output vector untouched.
  std::uint32_t too_small = static_cast<std::uint32_t>(sizeof(IP_ADAPTER_INFO)) - 1;
  std::vector<AdapterRecord> none;
  EXPECT_EQ(source.ReadAdapterList(&none, too_small), QueryStatus::kBufferOverflow);
  EXPECT_EQ(too_small, size);
  EXPECT_TRUE(none.empty());
}

// Goes through HostNetwork rather than the source directly. Network parameters are only gathered
// once an adapter has been found, hence the skip.
TEST(WindowsAdapterSourceTest, NetworkParamsInTheSizeTheSystemAsksFor) {
  HostNetwork network;
  network.FindNetworkAdapters(SystemAdapterSource());
  const NetworkParamsBlock* block = network.network_params();
  if (block == nullptr) GTEST_SKIP() << "the system lists no adapter";
  EXPECT_TRUE(block->read);
  // The block keeps the size the system asked for, which is at least the program's own record
  // size.
  EXPECT_GE(block->size, kNetworkParamsSize);
  EXPECT_FALSE(block->values.host_name.empty());
}

}  // namespace
}  // namespace tessaly
