/*
 * Builds the adapter table and network parameters from the running Linux system. ListAdapters
 * walks the getifaddrs list twice. The first pass makes one record per interface index from the
 * link-layer entries. The second pass gives each record its first IPv4 address. Sysfs, an ethtool
 * ioctl and the route table then fill in the type, description and gateway. ReadAdapterList and
 * ReadNetworkParams each redo the whole enumeration on every call, the size-only call included.
 * They answer with kBufferOverflow and the needed size when the caller's block is missing or too
 * small.
 */
#include "hostinfo/linux/linux_adapter_source.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/ethtool.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <net/route.h>
#include <netinet/in.h>
#include <netpacket/packet.h>
#include <resolv.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>

namespace tessaly {
namespace {

// When the resolver names this local address, ReadParams replaces it with the first upstream
// server from the systemd-resolved file.
constexpr std::string_view kSystemdStub = "127.0.0.53";
// Each DNS server after the first takes one more address entry in the parameters block.
constexpr std::uint32_t kAddressEntrySize = 40;

// Null or non-IPv4 addresses give kNoIpAddress. The memcpy reads the sockaddr as a sockaddr_in
// without going through a cast pointer.
std::string Ipv4Text(const sockaddr* address) {
  if (address == nullptr || address->sa_family != AF_INET) return std::string(kNoIpAddress);
  char text[INET_ADDRSTRLEN] = {};
  sockaddr_in in{};
  std::memcpy(&in, address, sizeof in);
  inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
  return text;
}

// Wi-Fi drivers also report ARPHRD_ETHER, so the sysfs test decides. For example, wlan0 with
// hatype ARPHRD_ETHER and a "wireless" entry becomes kAdapterTypeWireless, which AdapterQualifies
// then rejects.
std::uint32_t TypeOf(unsigned short hardware_type, bool wireless) {
  switch (hardware_type) {
    case ARPHRD_ETHER: return wireless ? kAdapterTypeWireless : kAdapterTypeEthernet;
    case ARPHRD_IEEE80211:
    case ARPHRD_IEEE80211_PRISM:
    case ARPHRD_IEEE80211_RADIOTAP: return kAdapterTypeWireless;
    case ARPHRD_PPP: return kAdapterTypePpp;
    default: return kAdapterTypeOther;
  }
}

// Holds a socket for the driver queries and closes it on every way out.
class IoctlSocket {
 public:
  // If socket fails, fd_ stays negative: DriverName then returns empty and the destructor closes
  // nothing.
  IoctlSocket() : fd_(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {}
  ~IoctlSocket() {
    if (fd_ >= 0) close(fd_);
  }
  IoctlSocket(const IoctlSocket&) = delete;
  IoctlSocket& operator=(const IoctlSocket&) = delete;

  // The driver's name, empty when it cannot be read.
  std::string DriverName(const std::string& interface_name) const {
    // The name must leave room for the terminating zero in ifr_name, which the zeroed request
    // supplies. With IFNAMSIZ 16, a 16-character name is refused.
    if (fd_ < 0 || interface_name.size() >= IFNAMSIZ) return {};
    ethtool_drvinfo info{};
    info.cmd = ETHTOOL_GDRVINFO;
    ifreq request{};
    std::memcpy(request.ifr_name, interface_name.data(), interface_name.size());
    request.ifr_data = reinterpret_cast<char*>(&info);
    if (ioctl(fd_, SIOCETHTOOL, &request) != 0) return {};
    // The driver field may be filled to its end without a zero, so strnlen bounds the copy.
    return std::string(info.driver, strnlen(info.driver, sizeof info.driver));
  }

 private:
  int fd_;
};

// getifaddrs names an address by its label, which may be "eth0:1" for eth0.
bool LabelBelongsTo(std::string_view label, std::string_view interface_name) {
  // For example, "eth0:1" belongs to "eth0", but "eth01" does not, because the character after the
  // prefix must be ':'.
  return label == interface_name ||
         (label.size() > interface_name.size() && label.starts_with(interface_name) &&
          label[interface_name.size()] == ':');
}

std::optional<std::uint32_t> ParseHex(std::string_view field) {
  // More than 8 hex digits would overflow 32 bits. Empty fields and any non-hex character give
  // nothing, for example "0101A8C0" parses but "0x10" does not.
  if (field.empty() || field.size() > 8) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : field) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else return std::nullopt;
    value = value << 4 | static_cast<std::uint32_t>(digit);
  }
  return value;
}

// Runs of spaces and tabs count as one separator, and leading or trailing ones produce no empty
// fields.
std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t pos = 0;
  while (pos < line.size()) {
    pos = line.find_first_not_of(" \t", pos);
    if (pos == std::string_view::npos) break;
    // For the last field find_first_of returns npos, which min clamps to the line's end.
    const std::size_t end = std::min(line.find_first_of(" \t", pos), line.size());
    fields.push_back(line.substr(pos, end - pos));
    pos = end;
  }
  return fields;
}

// Lines are handed over without their '\n'; a final newline produces no empty last line, and a
// '\r' stays in the line.
template <typename Visit>
void ForEachLine(std::string_view text, Visit visit) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    visit(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

}  // namespace

// An empty file gives an empty string, not nothing. Only a file that cannot be opened gives
// nothing.
std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t max_size) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::string text;
  char chunk[4096];
  // /proc files report no size, so read in chunks up to the limit.
  while (text.size() < max_size && file.read(chunk, sizeof chunk).gcount() > 0) {
    // The last chunk is cut to the room left, so the text never exceeds max_size.
    text.append(chunk, std::min(static_cast<std::size_t>(file.gcount()), max_size - text.size()));
  }
  return text;
}

// The walk sees every line, but once found is set, later matches are ignored, so the first
// qualifying route wins.
std::string DefaultGateway(std::string_view route_table, std::string_view interface_name) {
  std::string gateway(kNoIpAddress);
  bool found = false;
  ForEachLine(route_table, [&](std::string_view line) {
    if (found) return;
    const auto fields = SplitFields(line);
    // Iface Destination Gateway Flags RefCnt Use Metric Mask ...
    if (fields.size() < 8 || fields[0] != interface_name) return;
    const auto destination = ParseHex(fields[1]);
    const auto raw_gateway = ParseHex(fields[2]);
    const auto flags = ParseHex(fields[3]);
    const auto mask = ParseHex(fields[7]);
    if (!destination || !raw_gateway || !flags || !mask) return;
    // Only a default route (destination 0, mask 0) with RTF_GATEWAY counts. An on-link default
    // route without that flag is skipped.
    if (*destination != 0 || *mask != 0 || (*flags & RTF_GATEWAY) == 0) return;
    // The kernel prints the address as the number it is in memory, network order within.
    in_addr address{};
    // Copying the parsed number's bytes back reproduces the kernel's bytes. On a little-endian
    // machine, for example, "0101A8C0" becomes bytes C0 A8 01 01, printed as 192.168.1.1.
    std::memcpy(&address, &*raw_gateway, sizeof address);
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof text);
    gateway = text;
    found = true;
  });
  return gateway;
}

// Only lines whose first field is "nameserver" count. IPv6 and unparsable addresses are passed
// over for a later line.
std::optional<std::string> FirstIpv4Nameserver(std::string_view resolv_conf) {
  std::optional<std::string> server;
  ForEachLine(resolv_conf, [&](std::string_view line) {
    if (server) return;
    const auto fields = SplitFields(line);
    if (fields.size() < 2 || fields[0] != "nameserver") return;
    const std::string candidate(fields[1]);
    in_addr address{};
    if (inet_pton(AF_INET, candidate.c_str(), &address) == 1) server = candidate;
  });
  return server;
}

bool IsWirelessLink(const std::string& sys_class_net, std::string_view interface_name) {
  const std::string base = sys_class_net + "/" + std::string(interface_name) + "/";
  struct stat info {};
  // Either entry marks the link as wireless; a link whose folder cannot be stat'ed counts as not
  // wireless.
  return stat((base + "wireless").c_str(), &info) == 0 || stat((base + "phy80211").c_str(), &info) == 0;
}

LinuxAdapterSource::LinuxAdapterSource(LinuxNetworkFiles files) : files_(std::move(files)) {}

std::optional<std::vector<AdapterRecord>> LinuxAdapterSource::ListAdapters() const {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return std::nullopt;

  struct Link {
    AdapterRecord record;
    unsigned short hardware_type = 0;
    bool carrying = false;
    bool has_ipv4 = false;
  };
  // Keyed by index, so the result comes out sorted by index whatever order getifaddrs uses. A
  // repeated link entry for the same index overwrites the earlier one.
  std::map<int, Link> links;  // by interface index: the order the table keeps

  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    // Only the AF_PACKET entries carry the link-layer address and hardware type; address entries
    // are taken in the second pass.
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_PACKET) continue;
    if ((entry->ifa_flags & IFF_LOOPBACK) != 0) continue;
    sockaddr_ll link_address{};
    std::memcpy(&link_address, entry->ifa_addr, sizeof link_address);
    // Loopback is dropped by its flag and again by its hardware type.
    if (link_address.sll_hatype == ARPHRD_LOOPBACK) continue;
    Link& link = links[link_address.sll_ifindex];
    link.record.interface_name = entry->ifa_name;
    link.record.interface_index = static_cast<std::uint32_t>(link_address.sll_ifindex);
    // sll_addr holds 8 bytes, so a longer reported length is clamped to 8 before copying.
    link.record.address_length = std::min<std::uint32_t>(link_address.sll_halen, 8);
    std::copy_n(link_address.sll_addr, link.record.address_length, link.record.address.begin());
    link.hardware_type = link_address.sll_hatype;
    // The link must be both up and running. An unplugged cable leaves it up but not running, so it
    // gets no address or gateway.
    link.carrying = (entry->ifa_flags & IFF_UP) != 0 && (entry->ifa_flags & IFF_RUNNING) != 0;
  }

  // getifaddrs lists an interface's primary addresses before its secondary ones.
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
    for (auto& [index, link] : links) {
      // has_ipv4 is set even for a link that is not carrying, so a later address of that interface
      // never fills in. The break hands each address to one link only.
      if (link.has_ipv4 || !LabelBelongsTo(entry->ifa_name, link.record.interface_name)) continue;
      link.has_ipv4 = true;
      if (link.carrying) {
        link.record.ip_address = Ipv4Text(entry->ifa_addr);
        link.record.ip_mask = Ipv4Text(entry->ifa_netmask);
      }
      break;
    }
  }
  // Names and addresses point into the list, and all of them have been copied into strings before
  // it is freed.
  freeifaddrs(list);

  // The route table is read once for all links. A missing file gives empty text, so every gateway
  // keeps kNoIpAddress.
  const std::string routes = ReadSmallFile(files_.proc_net_route).value_or("");
  // One socket serves the driver query of every link and is closed when the function returns.
  const IoctlSocket driver_query;
  std::vector<AdapterRecord> adapters;
  adapters.reserve(links.size());
  for (auto& [index, link] : links) {
    AdapterRecord& record = link.record;
    record.type = TypeOf(link.hardware_type, IsWirelessLink(files_.sys_class_net, record.interface_name));
    const std::string driver = driver_query.DriverName(record.interface_name);
    record.description = driver.empty() ? record.interface_name : record.interface_name + " (" + driver + ")";
    // Links that are not carrying keep the record's default gateway.
    if (link.carrying) record.gateway = DefaultGateway(routes, record.interface_name);
    adapters.push_back(std::move(record));
  }
  return adapters;
}

// The size counts kAdapterRecordSize per adapter, so three adapters need 3 * kAdapterRecordSize.
// An empty list sets size 0 with kNoData, and a failed getifaddrs leaves size untouched.
QueryStatus LinuxAdapterSource::ReadAdapterList(std::vector<AdapterRecord>* adapters, std::uint32_t& size) {
  auto found = ListAdapters();
  if (!found) return QueryStatus::kFailed;
  if (found->empty()) {
    size = 0;
    return QueryStatus::kNoData;
  }
  const auto needed = static_cast<std::uint32_t>(found->size()) * kAdapterRecordSize;
  if (adapters == nullptr || size < needed) {
    size = needed;
    return QueryStatus::kBufferOverflow;
  }
  *adapters = std::move(*found);
  return QueryStatus::kSuccess;
}

std::optional<NetworkParams> LinuxAdapterSource::ReadParams(std::size_t& dns_server_count) const {
  NetworkParams params;
  char host[256 + 1] = {};
  // The buffer is one byte longer than what gethostname may write, so its zeroed last byte always
  // ends the name.
  if (gethostname(host, sizeof host - 1) != 0) return std::nullopt;
  // The host name is the first label alone; the rest of a fully qualified name is the domain.
  params.host_name = std::string(host, strnlen(host, sizeof host - 1));
  // For example, "pc1.example.org" becomes "pc1"; a name without a dot stays whole, because find
  // returns npos.
  params.host_name = params.host_name.substr(0, params.host_name.find('.'));

  struct __res_state resolver {};
  // A failed res_ninit holds nothing, and res_nclose would close descriptors it never opened.
  if (res_ninit(&resolver) != 0) return std::nullopt;
  params.domain_name = std::string(resolver.defdname, strnlen(resolver.defdname, sizeof resolver.defdname));
  // A lone "." names the root and is shown as no domain.
  if (params.domain_name == ".") params.domain_name.clear();
  // nscount may exceed the MAXNS slots read below. The count only sizes the parameters block.
  dns_server_count = static_cast<std::size_t>(std::max(resolver.nscount, 0));
  for (int i = 0; i < resolver.nscount && i < MAXNS; ++i) {
    // IPv6 servers are kept elsewhere and leave their slot here without a family.
    const sockaddr_in& server = resolver.nsaddr_list[i];
    if (server.sin_family != AF_INET) continue;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &server.sin_addr, text, sizeof text);
    params.dns_server = text;
    break;
  }
  res_nclose(&resolver);

  // If the systemd file is missing or lists no IPv4 nameserver, the stub address stays.
  if (params.dns_server == kSystemdStub) {
    if (const auto upstream = ReadSmallFile(files_.systemd_resolv_conf)) {
      if (auto server = FirstIpv4Nameserver(*upstream)) params.dns_server = std::move(*server);
    }
  }
  return params;
}

QueryStatus LinuxAdapterSource::ReadNetworkParams(NetworkParams* params, std::uint32_t& size) {
  std::size_t dns_server_count = 0;
  auto found = ReadParams(dns_server_count);
  if (!found) return QueryStatus::kFailed;
  // For example, three servers need kNetworkParamsSize + 2 * 40. HostNetwork::ReadNetworkParams
  // first offers kNetworkParamsSize, gets kBufferOverflow, and retries with this size, which reads
  // everything again.
  const std::uint32_t needed =
      kNetworkParamsSize + static_cast<std::uint32_t>(dns_server_count > 1 ? dns_server_count - 1 : 0) * kAddressEntrySize;
  if (params == nullptr || size < needed) {
    size = needed;
    return QueryStatus::kBufferOverflow;
  }
  *params = std::move(*found);
  return QueryStatus::kSuccess;
}

AdapterSource& SystemAdapterSource() {
  // A single instance per process, built on first use with the default file paths.
  static LinuxAdapterSource source;
  return source;
}

}  // namespace tessaly
