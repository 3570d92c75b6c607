#pragma once

// The adapter source on Linux: getifaddrs, sysfs, /proc/net/route and the resolver configuration
// stand in for the Windows IP Helper.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hostinfo/adapter_source.h"

namespace tessaly {

// Files the Linux source reads besides what getifaddrs, ioctl, gethostname and the resolver give.
struct LinuxNetworkFiles {
  std::string sys_class_net = "/sys/class/net";
  std::string proc_net_route = "/proc/net/route";
  // The upstream servers behind systemd-resolved's local stub.
  std::string systemd_resolv_conf = "/run/systemd/resolve/resolv.conf";
};

// Adapters from getifaddrs, ordered by interface index, loopback left out. An Ethernet link that
// is not wireless has type Ethernet; an interface that is not up and running reports no address,
// as an unplugged adapter does. The description is "name (driver)", or just the name when the
// driver cannot be read. Network parameters from gethostname and the resolver configuration.
class LinuxAdapterSource final : public AdapterSource {
 public:
  explicit LinuxAdapterSource(LinuxNetworkFiles files = {});

  QueryStatus ReadAdapterList(std::vector<AdapterRecord>* adapters, std::uint32_t& size) override;
  QueryStatus ReadNetworkParams(NetworkParams* params, std::uint32_t& size) override;

 private:
  std::optional<std::vector<AdapterRecord>> ListAdapters() const;
  std::optional<NetworkParams> ReadParams(std::size_t& dns_server_count) const;

  LinuxNetworkFiles files_;
};

// The gateway of the first default route of interface_name that has the gateway flag, from the
// text of /proc/net/route; "0.0.0.0" when there is none.
std::string DefaultGateway(std::string_view route_table, std::string_view interface_name);

// The first IPv4 "nameserver" of a resolv.conf text.
std::optional<std::string> FirstIpv4Nameserver(std::string_view resolv_conf);

// A link is wireless when its sysfs folder has a "wireless" or "phy80211" entry.
bool IsWirelessLink(const std::string& sys_class_net, std::string_view interface_name);

// Reads at most max_size bytes of a file; nothing when it cannot be opened.
std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t max_size = 1 << 20);

}  // namespace tessaly
