/*
 * Checks the Linux adapter source in two ways. The first three tests feed fixed text or a
 * temporary directory tree to the parsers for the kernel route table, resolver configuration and
 * sysfs link entries. The last test runs the two-call protocol against the live machine. In that
 * protocol a first call with no output reports the size needed. A second call given that size
 * fills the list, and a smaller size brings back the overflow status with the size rewritten.
 */
#include "hostinfo/linux/linux_adapter_source.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace tessaly {
namespace {

// As the kernel prints it: addresses are the in-memory number, so 192.168.1.1 reads 0101A8C0.
constexpr std::string_view kRoutes =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
    "eth0\t0001A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n"
    "eth1\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n"
    "eth1\t00000000\tFE0A0A0A\t0003\t0\t0\t200\t00000000\t0\t0\t0\n"
    "eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
    "eth0\t00000000\t0201A8C0\t0003\t0\t0\t50\t00000000\t0\t0\t0\n"
    "eth2\t0000000A\t0100000A\t0003\t0\t0\t0\t000000FF\t0\t0\t0\n"
    "eth3\tjunk\tjunk\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
    "eth3\t00000000\t0300000A";

// Each row is taken only when its destination is zero and its flags carry the gateway bit. For
// eth0 this means the metric 100 row wins over the later metric 50 one. For eth1 it means the 0001
// row is skipped and the 0003 row is used.
TEST(LinuxAdapterSource, TakesTheFirstDefaultRouteWithAGateway) {
  // An interface with no usable row gets the all-zero address rather than an error.
  const std::pair<const char*, const char*> cases[] = {
      {"eth0", "192.168.1.1"},  // first listed, not lowest metric
      {"eth1", "10.10.10.254"}, // a default route without the gateway flag is passed over
      {"eth2", "0.0.0.0"},      // only a network route
      {"eth3", "0.0.0.0"},      // unreadable or cut lines
      {"eth", "0.0.0.0"},       // names match whole
      {"wlan0", "0.0.0.0"},
  };
  // The whole table text, header line included, goes in for every case, so the parser must skip
  // the header itself.
  for (const auto& [name, gateway] : cases) EXPECT_EQ(DefaultGateway(kRoutes, name), gateway) << name;
}

TEST(LinuxAdapterSource, ReadsTheFirstIpv4Nameserver) {
  EXPECT_EQ(FirstIpv4Nameserver("# resolv.conf(5) for resolved\nnameserver fe80::1\n"
                                "nameserver\nnameserver 10.0.0.1\nnameserver 10.0.0.2\n"),
            "10.0.0.1");
  // An octet above 255 makes the value invalid, and with no other nameserver line there is no
  // answer.
  EXPECT_EQ(FirstIpv4Nameserver("search example.com\nnameserver 300.1.1.1\n"), std::nullopt);
  EXPECT_EQ(FirstIpv4Nameserver(""), std::nullopt);
}

TEST(LinuxAdapterSource, TellsWirelessLinksBySysfsEntries) {
  namespace fs = std::filesystem;
  // The process id in the name keeps concurrent runs of this test from sharing one tree.
  const fs::path root = fs::temp_directory_path() / ("tessaly-sysfs-" + std::to_string(getpid()));
  fs::create_directories(root / "eth0");
  // One marker is a "wireless" subdirectory under the link's folder.
  fs::create_directories(root / "wlan0" / "wireless");
  fs::create_directories(root / "wlp2s0");
  // The other marker is a "phy80211" entry, here a plain file. Its existence is what matters, not
  // its content.
  std::ofstream(root / "wlp2s0" / "phy80211").put('\n');
  EXPECT_FALSE(IsWirelessLink(root.string(), "eth0"));
  EXPECT_TRUE(IsWirelessLink(root.string(), "wlan0"));
  EXPECT_TRUE(IsWirelessLink(root.string(), "wlp2s0"));
  // A link with no folder at all reads as not wireless rather than failing.
  EXPECT_FALSE(IsWirelessLink(root.string(), "missing"));
  fs::remove_all(root);
}

// The running system's own answers (read only; nothing is sent). What they hold depends on the
// machine; the two-call protocol and the order do not.
TEST(LinuxAdapterSource, KeepsToTheTwoCallProtocolOnThisMachine) {
  LinuxAdapterSource source;
  std::uint32_t size = 0;
  // With a null list the call only reports a size. A machine with no usable adapters answers
  // kNoData and leaves the size at zero.
  const QueryStatus first = source.ReadAdapterList(nullptr, size);
  if (first == QueryStatus::kNoData) {
    EXPECT_EQ(size, 0u);
  } else {
    ASSERT_EQ(first, QueryStatus::kBufferOverflow);
    ASSERT_GT(size, 0u);
    // The reported size counts whole records, so it must divide evenly by the record size.
    ASSERT_EQ(size % kAdapterRecordSize, 0u);
    std::vector<AdapterRecord> adapters;
    // One byte short of the reported size must still be refused. The call also writes back the
    // full size, so a caller can retry with it.
    std::uint32_t short_size = size - 1;
    EXPECT_EQ(source.ReadAdapterList(&adapters, short_size), QueryStatus::kBufferOverflow);
    EXPECT_EQ(short_size, size);
    ASSERT_EQ(source.ReadAdapterList(&adapters, size), QueryStatus::kSuccess);
    // Records come back ordered by interface index.
    EXPECT_TRUE(std::is_sorted(adapters.begin(), adapters.end(), [](const auto& a, const auto& b) {
      return a.interface_index < b.interface_index;
    }));
    for (const AdapterRecord& record : adapters) {
      // Loopback is never listed, and every listed adapter has an address.
      EXPECT_NE(record.interface_name, "lo");
      EXPECT_TRUE(record.description.starts_with(record.interface_name)) << record;
      EXPECT_FALSE(record.ip_address.empty()) << record;
    }
  }

  std::uint32_t params_size = 0;
  // Network parameters follow the same protocol, and even the first call never reports kNoData.
  ASSERT_EQ(source.ReadNetworkParams(nullptr, params_size), QueryStatus::kBufferOverflow);
  EXPECT_GE(params_size, kNetworkParamsSize);
  NetworkParams params;
  ASSERT_EQ(source.ReadNetworkParams(&params, params_size), QueryStatus::kSuccess);
  EXPECT_FALSE(params.host_name.empty());
  // The host name holds no dot, so any domain part must have been split off into domain_name.
  EXPECT_EQ(params.host_name.find('.'), std::string::npos);
  EXPECT_NE(params.domain_name, ".");
}

}  // namespace
}  // namespace tessaly
